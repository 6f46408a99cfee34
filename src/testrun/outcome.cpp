/*
 * Builds the outcome screen's content from the results record. Every value is read with ValoreFar.
 * Aim cells pass only on exactly "R", and intensity cells are judged against the per-beam limits
 * from limiti(). Both cell builders return text paired with a colour, and the screen applies them.
 */
#include "testrun/outcome.h"

#include "base/limits.h"
#include "base/resultsRecord.h"

#include <QLocale>

namespace {

// Results record rows.
constexpr int kVerticali = 8;
constexpr int kOrizzontali = 12;
constexpr int kIntensita = 16;
constexpr int kTipoAnab = 7;
constexpr int kEsito = 24;

OutcomeCell cellaMira(const QString& verdetto) {
    if (verdetto == QLatin1String("R"))
        return {QStringLiteral("SI"), CellColour::Green};
    return {QStringLiteral("NO"), CellColour::Red};
}

OutcomeCell cellaIntensita(const QString& valore, qint32 minimo, qint32 massimo) {
    if (valore.isEmpty())
        return {QStringLiteral(" -"), CellColour::Unchanged};
    const std::optional<double> letto = NumeroLocale(valore);
    // The record holds digits only; anything else cannot be judged, so it is shown as it stands and
    // counts as a fail.
    if (!letto)
        return {valore, CellColour::Red};
    const float P = float(*letto);
    // Both bounds are exclusive, so a reading equal to a limit is red, e.g. minimo 5000 and a
    // stored "5000" fail.
    const bool passa = P > float(minimo) && P < float(massimo);
    // Only the displayed text is scaled; the comparison above uses the raw value, e.g. "85000"
    // shows as "85".
    return {NumeroInTesto(P / 1000.0f), passa ? CellColour::Green : CellColour::Red};
}

} // namespace

bool EsitoRegolare() {
    return ValoreFar(kEsito) == QLatin1String("R");
}

bool FascioSimmetrico() {
    return ValoreFar(kTipoAnab) == QLatin1String("#S");
}

std::array<OutcomeCell, 12> outcomeCells() {
    std::array<OutcomeCell, 12> celle;
    for (int j = 0; j < 4; ++j) {
        celle[j] = cellaMira(ValoreFar(kVerticali + j));
        celle[4 + j] = cellaMira(ValoreFar(kOrizzontali + j));
    }
    const Limiti& l = limiti();
    for (int j = 0; j < 4; ++j) {
        // Columns 0 and 1 are the dipped beams and take the Anab limits; columns 2 and 3 are main
        // beams and take the Abb limits.
        const bool anabbagliante = j < 2;
        celle[8 + j] = cellaIntensita(ValoreFar(kIntensita + j), anabbagliante ? l.LuxMinAnab : l.LuxMinAbb,
                                      anabbagliante ? l.LuxMaxAnab : l.LuxMaxAbb);
    }
    return celle;
}

QString NumeroInTesto(float valore) {
    QLocale locale;
    // Without OmitGroupSeparator a value such as 1234.5 would show as "1,234.5" in an English
    // locale.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(double(valore), 'g', 7);
}
