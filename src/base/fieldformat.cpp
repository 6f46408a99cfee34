/*
 * Only the text's length picks the case, so formato 0 turns "12345678" into "12/34/5678".
 */
#include "base/fieldformat.h"

QString FormattaDataOra(const QVariant& valore, short formato) {
    const QString testo = valore.toString();
    if (formato == 0 && testo.size() == 8)
        return testo.left(2) + QLatin1Char('/') + testo.mid(2, 2) + QLatin1Char('/') + testo.right(4);
    if (formato == 1 && testo.size() == 6)
        return testo.left(2) + QLatin1Char('.') + testo.mid(2, 2) + QLatin1Char('.') + testo.right(2);
    return testo;
}
