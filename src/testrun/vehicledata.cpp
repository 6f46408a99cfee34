/*
 * Parses numbers in the user's locale, and from that parse gives the height check and the
 * beam-type default of the vehicle screen.
 */
#include "testrun/vehicledata.h"

#include <QLocale>

#include <cmath>

bool NumeroLocale(const QString& testo, double* valore) {
    bool ok = false;
    const double v = QLocale().toDouble(testo.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (valore)
        *valore = v;
    return true;
}

bool AltezzaValida(const QString& testo) {
    return testo.size() <= 3 && NumeroLocale(testo);
}

short SimmetricoPredefinito(const QString& memorizzato) {
    double v = 0;
    // nearbyint rounds halves to even by default, so 0.5 gives 0 and 1.5 gives 2: only values
    // strictly between them give 1.
    return NumeroLocale(memorizzato, &v) && std::nearbyint(v) == 1.0 ? 1 : 0;
}
