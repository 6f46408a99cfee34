#include "setup/setupRows.h"

#include "base/campo.h"

namespace {
constexpr quint8 T = tipoTesto, C = tipoCombo, K = tipoCheck;
} // namespace

// clang-format off
const std::array<RigaSetupFinestra, kUltimaRigaSetup + 1> kRigheSetup = {{
    {14,  T, "LAMPAVISTA",   "Comm_Modello",       false}, // 0
    {15,  T, "LAMPAVISTA",   "Comm_Marca",         false},
    {16,  T, "LAMPAVISTA",   "Comm_NOmologazione", false},
    {17,  T, "LAMPAVISTA",   "Comm_NSerie",        false},
    {18,  T, "LAMPAVISTA",   "Comm_ScadRevisione", false},
    {142, T, "VEICOLO",      "Operatore",          true},  // 5
    {33,  C, "IMPOSTAZIONI", "Lingua",             true},
    {25,  T, "PARAMETRI",    "DevOrizAnab",        false}, // 7: dipped beam, main beam, in pairs
    {-1,  T, "PARAMETRI",    "DevOrizAbb",         false},
    {26,  T, "PARAMETRI",    "DevVertAnab",        false},
    {-1,  T, "PARAMETRI",    "DevVertAbb",         false}, // 10
    {27,  T, "PARAMETRI",    "LuxMaxAnab",         false},
    {-1,  T, "PARAMETRI",    "LuxMaxAbb",          false},
    {28,  T, "PARAMETRI",    "LuxMinAnab",         false},
    {-1,  T, "PARAMETRI",    "LuxMinAbb",          false},
    {29,  T, "PARAMETRI",    "IncVertMin80An",     false}, // 15
    {-1,  T, "PARAMETRI",    "IncVertMin80Ab",     false},
    {30,  T, "PARAMETRI",    "IncVertMax80An",     false},
    {-1,  T, "PARAMETRI",    "IncVertMax80Ab",     false},
    {22,  C, "MCTC",         "Modalita",           false},
    {23,  T, "MCTC",         "DirRisultati",       false}, // 20
    {24,  T, "MCTC",         "DirDati",            false},
    {88,  K, "MCTC",         "IniFile",            true},
    {89,  K, "MCTC",         "Esce",               true},
    {90,  K, "MCTC",         "ControlloVisivo",    true},
    {103, K, "MCTC",         "AllarmeAcustico",    true},  // 25
    {104, K, "MCTC",         "Alimentazione",      true},
    {105, K, "MCTC",         "AltezzaFaroAuto",    true},
    {93,  K, nullptr,        nullptr,              true},
    {138, K, "IMPOSTAZIONI", "CamReset",           true},
    {147, C, "IMPOSTAZIONI", "ModSeriale",         true},  // 30
    {157, C, "COMM",         "Num",                true},
}};
// clang-format on

short IndiceLingua(const QString& linguaSel) {
    for (short i = 0; i < short(kCodiciLingua.size()); ++i)
        if (linguaSel == QString::fromLatin1(kCodiciLingua[i]).toUpper())
            return i;
    return 0;
}

short IndicePorta(const QString& num) {
    bool ok = false;
    const int n = num.toInt(&ok, 10);
    return ok && n >= 1 && n <= kPorte ? short(n - 1) : 0;
}

short StatoSpunta(const QString& valore) {
    bool ok = false;
    const int n = valore.trimmed().toInt(&ok, 10);
    return ok && (n == 1 || n == 2) ? short(n) : 0;
}

ChiaviCartelle ChiaviDiModalita(const QString& valoreModalita) {
    if (valoreModalita == QLatin1String("0"))
        return {QStringLiteral("ReteDati"), QStringLiteral("ReteRisultati")};
    return {QStringLiteral("DirDati"), QStringLiteral("DirRisultati")};
}
