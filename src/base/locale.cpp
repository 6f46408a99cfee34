/*
 * Answers locale items from the default QLocale; any other item gives empty text.
 */
#include "base/locale.h"

#include <QLocale>

QString LeggiLocale(int tipo) {
    if (tipo == LOCALE_SDECIMAL)
        return QLocale().decimalPoint();
    return {};
}
