/*
 * Unscrambles the setup password one character at a time through its single-byte code.
 */
#include "base/password.h"

#include "base/ansi.h"

#include <QByteArray>

QString DecodificaPwd(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // Index 1 holding byte 0 gives (0 - 2) & 0xFF = 254.
        const int code = (static_cast<unsigned char>(AdAnsi(QString(out.at(i))).at(0)) - int(i + 1)) & 0xFF;
        out[i] = DaAnsi(QByteArray(1, char(code))).at(0);
    }
    return out;
}
