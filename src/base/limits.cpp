/*
 * Keeps the one process-wide Limiti and fills it from a settings snapshot. LeggiParametri reloads
 * the decimal separator, the decoded setup password, the symmetric flag and the four limits; each
 * limit is read through leggiLimite, with its default from limits.h as the fallback. LeggiSezione
 * turns one of three fixed key lists into labelled rows. Numbers are parsed by NumeroLocale under
 * the default QLocale, so results depend on the user's locale at the time of the call.
 */
#include "base/limits.h"

#include "base/ini.h"
#include "base/locale.h"
#include "base/password.h"
#include "base/utils.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

Limiti g_limiti;

// A limit as typed in the setup: "." always serves as the decimal mark, also in a locale whose mark is
// ",". Anything not numeric, or outside 32 bits once rounded (halves to even), gives the default.
qint32 leggiLimite(const IniSnapshot& impostazioni, const QString& sepDecimale, const QString& chiave,
                   qint32 predefinito) {
    QString testo = impostazioni.Value(QStringLiteral("PARAMETRI"), chiave);
    // With a "," locale, "1.5" becomes "1,5" before parsing, so a dot typed in the setup still
    // reads as the decimal mark.
    if (sepDecimale == QLatin1String(","))
        testo = Sostituisci(testo, QStringLiteral("."), QStringLiteral(","));
    const std::optional<double> numero = NumeroLocale(testo);
    if (!numero)
        return predefinito;
    // Rounds in the current rounding mode, by default to nearest with halves to even: 2.5 gives 2
    // and 3.5 gives 4.
    const double arrotondato = std::nearbyint(*numero);
    if (arrotondato < double(std::numeric_limits<qint32>::min()) ||
        arrotondato > double(std::numeric_limits<qint32>::max()))
        return predefinito;
    return static_cast<qint32>(arrotondato);
}

struct VoceSezione {
    const char* chiave;
    int etichetta;
};

constexpr VoceSezione kOfficina[] = {
    {"Denominazione", 19}, {"Indirizzo", 20}, {"Localita", 21}, {"TelFax", 22}, {"Web", 23},
};
// The make comes before the model in both lists; they share the labels 25 and 24.
constexpr VoceSezione kStrumento[] = {
    {"Comm_Marca", 25},  {"Comm_Modello", 24},       {"Comm_NOmologazione", 26},
    {"Comm_NSerie", 27}, {"Comm_ScadRevisione", 28},
};
constexpr VoceSezione kVeicolo[] = {
    {"Marca", 25}, {"Modello", 24}, {"Targa", 39}, {"Telaio", 40}, {"AnnoImm", 41}, {"Operatore", 29},
};

} // namespace

Limiti& limiti() {
    return g_limiti;
}

void ReimpostaLimiti() {
    g_limiti = Limiti();
}

std::optional<double> NumeroLocale(const QString& testo) {
    bool ok = false;
    const double valore = QLocale().toDouble(testo.trimmed(), &ok);
    if (!ok || !std::isfinite(valore))
        return std::nullopt;
    return valore;
}

void LeggiParametri(const IniSnapshot& impostazioni) {
    Limiti& l = g_limiti;
    // Set before the limits are read, because leggiLimite takes l.SepDecimale to decide whether to
    // rewrite dots.
    l.SepDecimale = LeggiLocale(LOCALE_SDECIMAL);
    l.PwdSetup = DecodificaPwd(impostazioni.Value(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Pwd")));

    l.Simmetrico = 0;
    // Any number that rounds to 1, such as 0.6 or 1.4, sets the flag; 2, non-numeric text or a
    // missing key leave the 0 set above.
    if (const auto numero =
            NumeroLocale(impostazioni.Value(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Simmetrico"))))
        l.Simmetrico = std::nearbyint(*numero) == 1.0 ? 1 : 0;

    const auto limite = [&](const char* chiave, qint32 predefinito) {
        return leggiLimite(impostazioni, l.SepDecimale, QLatin1String(chiave), predefinito);
    };
    l.LuxMaxAbb = limite("LuxMaxAbb", kLuxMaxAbbPredefinito);
    l.LuxMaxAnab = limite("LuxMaxAnab", kLuxMaxAnabPredefinito);
    l.LuxMinAbb = limite("LuxMinAbb", kLuxMinAbbPredefinito);
    l.LuxMinAnab = limite("LuxMinAnab", kLuxMinAnabPredefinito);
}

short LeggiSezione(const IniSnapshot& impostazioni, const QStringList& testiGen, const QString& sezione,
                   QVector<RigaSetup>& righe) {
    // Starts as one empty row, so an unsupported section name returns 0; riempi clears this row
    // before filling.
    righe = QVector<RigaSetup>(1);
    auto riempi = [&](const auto& voci) {
        righe.clear();
        for (const VoceSezione& voce : voci) {
            RigaSetup riga;
            riga.Chiave = QLatin1String(voce.chiave);
            riga.Valore = impostazioni.Value(sezione, riga.Chiave);
            riga.Etichetta = testiGen.value(voce.etichetta);
            righe.append(riga);
        }
    };
    if (sezione == QLatin1String("OFFICINA"))
        riempi(kOfficina);
    else if (sezione == QLatin1String("LAMPAVISTA"))
        riempi(kStrumento);
    else if (sezione == QLatin1String("VEICOLO"))
        riempi(kVeicolo);
    // Five rows for OFFICINA and LAMPAVISTA give 4; six rows for VEICOLO give 5.
    return short(righe.size() - 1);
}
