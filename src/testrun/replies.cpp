/*
 * Decodes the instrument's reply frames into beam readings or lists of text fields. Each
 * fixed-offset read goes through ByteRisposta, which bounds-checks it. The identity and
 * calibration decoders check their marker letter and then share DecodificaCampi.
 */
#include "testrun/replies.h"

#include "base/ansi.h"
#include "testrun/frames.h"

namespace {

// STX at 0 through ETX at 29.
constexpr int kMeasurementLength = 30;

QString Character(char c) {
    // Each verdict byte is turned into text through the same ANSI conversion the text fields use.
    return DaAnsi(QByteArray(1, c));
}

} // namespace

int ByteRisposta(QByteArrayView frame, int offset) {
    if (offset < 0 || offset >= frame.size())
        return -1;
    // The cast to quint8 maps bytes 0x80-0xFF to 128-255, keeping 0xFF distinct from the -1
    // returned when the byte is absent.
    return quint8(frame[offset]);
}

std::optional<Fasci> DecodificaMisura(QByteArrayView frame) {
    if (frame.size() < kMeasurementLength)
        return std::nullopt;
    Fasci fasci;
    for (int k = 0; k < 4; ++k) {
        // Beam k occupies bytes base..base+5: beam 0 at 4-9, beam 3 at 22-27; digits "0850" give
        // 850.
        const int base = 4 + 6 * k;
        qint32 reading = 0;
        for (int d = 0; d < 4; ++d) {
            const char c = frame[base + d];
            if (c < '0' || c > '9')
                return std::nullopt;
            reading = reading * 10 + (c - '0');
        }
        fasci[k].Lux = reading;
        fasci[k].EsitoVert = Character(frame[base + 4]);
        fasci[k].EsitoOriz = Character(frame[base + 5]);
    }
    return fasci;
}

QStringList RigheMisura(const Fasci& fasci) {
    QStringList lines;
    for (int k = 0; k < 4; ++k) {
        lines << QStringLiteral("L%1=%2").arg(k).arg(fasci[k].Lux);
        lines << QStringLiteral("V%1=%2").arg(k).arg(fasci[k].EsitoVert);
        lines << QStringLiteral("O%1=%2").arg(k).arg(fasci[k].EsitoOriz);
    }
    return lines;
}

QStringList DecodificaCampi(QByteArrayView frame, int inizio) {
    // Starting with one empty element means a frame without any 0x17 still yields one element;
    // "AB" 0x17 "CD" 0x03 gives ["AB", "CD"].
    QStringList fields(1);
    QByteArray current;
    for (qsizetype i = qMax(inizio, 0); i < frame.size(); ++i) {
        const quint8 b = quint8(frame[i]);
        if (b == LinkByte::ETX)
            break;
        if (b == LinkByte::FieldEnd) {
            fields.last() = DaAnsi(current);
            current.clear();
            fields.append(QString());
        } else {
            current.append(char(b));
        }
    }
    // Flushes the current element, whether the loop stopped at an ETX or ran off the end of the
    // frame.
    fields.last() = DaAnsi(current);
    return fields;
}

std::optional<QStringList> DecodificaIdentita(QByteArrayView frame) {
    if (ByteRisposta(frame, 4) != 'U')
        return std::nullopt;
    return DecodificaCampi(frame, 5);
}

std::optional<QStringList> DecodificaCalibrazione(QByteArrayView frame) {
    if (ByteRisposta(frame, 3) != 'C')
        return std::nullopt;
    return DecodificaCampi(frame, 4);
}
