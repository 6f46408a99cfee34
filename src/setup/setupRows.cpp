/*
 * Holds the 32-row table the setup window is built from, and four small rules that turn stored
 * setting values into the window's first selections: the language entry, the port entry, a check
 * box state and the pair of folder keys. The table is read by index, so a row's position is its
 * meaning. The header's row constants and the folder rows' key switch depend on that order. Each
 * helper accepts any text and falls back to the first entry, an unticked box or the local keys
 * rather than failing.
 */
#include "setup/setupRows.h"

#include "base/campo.h"

namespace {
// Short aliases of the row types and label places keep each table entry on one line, so its
// columns line up under one another.
constexpr quint8 T = tipoTesto, C = tipoCombo, K = tipoCheck;
constexpr bool M = true, S = false; // left counted from the margin, or from the screen's edge
constexpr LabelPlace N = LabelPlace::None, A = LabelPlace::Above, B = LabelPlace::Beside,
                     L = LabelPlace::Margin;
} // namespace

// The left column: identity and operator (0-5), then the parameters (7-18) in pairs, dipped beam and
// main beam, under their headings. The middle column: the language and the option check boxes. The right
// column: the MCTC mode and folders, the acceptance-file flag, the model and the port.

// clang-format off
const std::array<RigaSetupFinestra, kUltimaRigaSetup + 1> kRigheSetup = {{
    {14,  T, "LAMPAVISTA",   "Comm_Modello",       false, M, 0,     0,    2895, A}, // 0
    {15,  T, "LAMPAVISTA",   "Comm_Marca",         false, M, 0,     700,  -1,   A},
    {16,  T, "LAMPAVISTA",   "Comm_NOmologazione", false, M, 0,     1400, -1,   A},
    {17,  T, "LAMPAVISTA",   "Comm_NSerie",        false, M, 0,     2100, -1,   A},
    {18,  T, "LAMPAVISTA",   "Comm_ScadRevisione", false, M, 0,     2800, -1,   A},
    {142, T, "VEICOLO",      "Operatore",          true,  M, 0,     3500, -1,   A}, // 5
    {33,  C, "IMPOSTAZIONI", "Lingua",             true,  S, 5000,  0,    -1,   A},
    {25,  T, "PARAMETRI",    "DevOrizAnab",        false, M, 3595,  5500, -1,   L}, // 7: dipped beam, main beam, in pairs
    {-1,  T, "PARAMETRI",    "DevOrizAbb",         false, M, 6990,  5500, -1,   N},
    {26,  T, "PARAMETRI",    "DevVertAnab",        false, M, 3595,  6200, -1,   L},
    {-1,  T, "PARAMETRI",    "DevVertAbb",         false, M, 6990,  6200, -1,   N}, // 10
    {27,  T, "PARAMETRI",    "LuxMaxAnab",         false, M, 3595,  6900, -1,   L},
    {-1,  T, "PARAMETRI",    "LuxMaxAbb",          false, M, 6990,  6900, -1,   N},
    {28,  T, "PARAMETRI",    "LuxMinAnab",         false, M, 3595,  7600, -1,   L},
    {-1,  T, "PARAMETRI",    "LuxMinAbb",          false, M, 6990,  7600, -1,   N},
    {29,  T, "PARAMETRI",    "IncVertMin80An",     false, M, 3595,  8300, -1,   L}, // 15
    {-1,  T, "PARAMETRI",    "IncVertMin80Ab",     false, M, 6990,  8300, -1,   N},
    {30,  T, "PARAMETRI",    "IncVertMax80An",     false, M, 3595,  9000, -1,   L},
    {-1,  T, "PARAMETRI",    "IncVertMax80Ab",     false, M, 6990,  9000, -1,   N},
    {22,  C, "MCTC",         "Modalita",           false, S, 10000, 1000, 3095, A},
    {23,  T, "MCTC",         "DirRisultati",       false, S, 10000, 1000, 3095, A}, // 20: hidden
    {24,  T, "MCTC",         "DirDati",            false, S, 10000, 1700, 3095, A},
    {88,  K, "MCTC",         "IniFile",            true,  S, 10000, 0,    -1,   B},
    {89,  K, "MCTC",         "Esce",               true,  S, 5000,  1200, -1,   B},
    {90,  K, "MCTC",         "ControlloVisivo",    true,  S, 5000,  1800, -1,   B},
    {103, K, "MCTC",         "AllarmeAcustico",    true,  S, 5000,  600,  -1,   B}, // 25
    {104, K, "MCTC",         "Alimentazione",      true,  S, 5000,  2400, -1,   B},
    {105, K, "MCTC",         "AltezzaFaroAuto",    true,  S, 5000,  3000, -1,   B},
    {93,  K, nullptr,        nullptr,              true,  S, 5000,  4800, -1,   B},
    {138, K, "IMPOSTAZIONI", "CamReset",           true,  S, 5000,  3600, -1,   B},
    {147, C, "IMPOSTAZIONI", "ModSeriale",         true,  S, 12000, 6000, 2395, A}, // 30
    {157, C, "COMM",         "Num",                true,  S, 12000, 8000, 2395, A},
}};
// clang-format on

short IndiceLingua(const QString& linguaSel) {
    // Only the stored codes are upper-cased, not the argument, so the match is exact against
    // upper-case text: "FR" gives 1, while "fr" or "Fr" find nothing.
    for (short i = 0; i < short(kCodiciLingua.size()); ++i)
        if (linguaSel == QString::fromLatin1(kCodiciLingua[i]).toUpper())
            return i;
    // An empty or unknown language selects entry 0, the first of kCodiciLingua.
    return 0;
}

short IndicePorta(const QString& num) {
    bool ok = false;
    // Base 10 only: "12" gives entry 11 (COM12), while "0", "21", "COM3" or a number too big for
    // an int all fail the test below and give entry 0.
    const int n = num.toInt(&ok, 10);
    return ok && n >= 1 && n <= kPorte ? short(n - 1) : 0;
}

short StatoSpunta(const QString& valore) {
    bool ok = false;
    // Blanks are trimmed first, so " 2 " greys the box, while "3" or "1.0" leave it unticked.
    const int n = valore.trimmed().toInt(&ok, 10);
    return ok && (n == 1 || n == 2) ? short(n) : 0;
}

ChiaviCartelle ChiaviDiModalita(const QString& valoreModalita) {
    // The comparison is exact: " 0", "00" and "" all count as local mode.
    if (valoreModalita == QLatin1String("0"))
        return {QStringLiteral("ReteDati"), QStringLiteral("ReteRisultati")};
    return {QStringLiteral("DirDati"), QStringLiteral("DirRisultati")};
}
