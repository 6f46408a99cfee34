/*
 * Builds the command frames sent to the headlamp tester and checks the replies it returns.
 * PreparaComando picks a command's payload from a settings-derived byte string, and BuildFrame
 * wraps it with the header, check byte and ETX. ControlloValido and FrameCompleto work on a
 * receive buffer up to its first ETX.
 */
#include "testrun/frames.h"

#include "base/ansi.h"
#include "base/ini.h"
#include "base/measurement.h"

namespace {

// Split into two literals because "\x02ABC" would be read as one hex escape that swallows the
// letters.
const QByteArray kHeader = QByteArrayLiteral("\x02"
                                             "ABC");

// Index just past the fifth field end of `dati`, or -1 when it holds fewer than five.
qsizetype AfterFifthFieldEnd(const QByteArray& dati) {
    int found = 0;
    for (qsizetype i = 0; i < dati.size(); ++i) {
        if (quint8(dati[i]) == LinkByte::FieldEnd && ++found == 5)
            return i + 1;
    }
    return -1;
}

} // namespace

quint8 CheckByte(QByteArrayView bytes) {
    unsigned sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    // Example: bytes summing to 300 give 300 mod 256 = 44, last digit 4, so CHK is '4' (0x34).
    return quint8(0x30 + (sum % 256) % 10);
}

QByteArray BuildFrame(QByteArrayView body) {
    QByteArray frame = kHeader;
    frame.append(body);
    // The check covers the header and the body and is taken before CHK and ETX are appended.
    frame.append(char(CheckByte(frame)));
    frame.append(char(LinkByte::ETX));
    return frame;
}

QByteArray PreparaComando(quint8 passo, const QByteArray& dati) {
    QByteArray body(1, char(passo));
    switch (passo) {
    case Command::Status:
    case Command::ReadMeasurement:
    case Command::ReadIdentity:
    case Command::ReadCalibration:
        break;
    case Command::WriteIdentity: {
        const qsizetype end = AfterFifthFieldEnd(dati);
        body.append(end < 0 ? dati : dati.left(end));
        break;
    }
    case Command::WriteOperator: {
        // The operator is the sixth field; the instrument expects a 0x00 after it, even when empty.
        const qsizetype start = AfterFifthFieldEnd(dati);
        if (start >= 0)
            body.append(dati.mid(start));
        // Appended even when `dati` has five fields or fewer, so the frame still carries the
        // terminator.
        body.append('\0');
        break;
    }
    case Command::WriteCalibration:
        body.append(dati);
        break;
    default:
        // Unknown codes return before BuildFrame, so no header-only frame is produced.
        return {};
    }
    return BuildFrame(body);
}

QByteArray DatiDaCampi(const QStringList& campi) {
    QByteArray dati;
    for (const QString& campo : campi) {
        dati.append(AdAnsi(campo));
        dati.append(char(LinkByte::FieldEnd));
    }
    return dati;
}

QStringList LeggiCalibrazioneIni(const QString& fileIni) {
    QStringList values;
    for (const char* key : kCalibrationKeys) {
        QString value;
        LeggiIni(fileIni, QLatin1String(kCalibrationSection), QLatin1String(key), value);
        // Missing keys still add an entry, which keeps each position matched to its key.
        values.append(value);
    }
    return values;
}

bool ControlloValido(QByteArrayView buf) {
    const qsizetype e = buf.indexOf(char(LinkByte::ETX));
    // -1 (no ETX) or 0 (ETX first) leaves no room for a check byte.
    if (e < 1)
        return false;
    return quint8(buf[e - 1]) == CheckByte(buf.first(e - 1));
}

QByteArrayView FrameCompleto(QByteArrayView buf) {
    const qsizetype e = buf.indexOf(char(LinkByte::ETX));
    return e < 0 ? buf : buf.first(e + 1);
}

QString HexStringa(QByteArrayView v, int n) {
    // The clamp keeps negative or oversized counts inside `v`.
    n = qBound(0, n, int(v.size()));
    return QString::fromLatin1(v.first(n).toByteArray().toHex().toUpper());
}
