#pragma once
// Frames of the instrument link. Both directions use the same layout:
//
//   STX (0x02)  "ABC"  body  CHK  ETX (0x03)
//
// In a command the body is the command code and its payload; in a reply, see replies.h. Text fields are
// each followed by the field end byte 0x17. There is no escaping and no length field: a frame ends at its
// first 0x03, so a field holding 0x03 cuts the frame short and one holding 0x17 shifts the field bounds.
//
// CHK is the character of the last decimal digit of the sum of every byte from STX to the byte before
// CHK, taken modulo 256: 0x30 + (sum mod 256) mod 10, always "0" to "9".
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace LinkByte {
constexpr quint8 STX = 0x02;
constexpr quint8 ETX = 0x03;
constexpr quint8 FieldEnd = 0x17;
constexpr quint8 Ack = 0xFF;
} // namespace LinkByte

// The commands the program sends, by code.
namespace Command {
constexpr quint8 Status = 0x10;
constexpr quint8 ReadMeasurement = 0x20;
constexpr quint8 ReadIdentity = 0x50;
constexpr quint8 WriteIdentity = 0x60;
constexpr quint8 WriteOperator = 0x80;
constexpr quint8 ReadCalibration = 0x90;
constexpr quint8 WriteCalibration = 0xA0;
} // namespace Command

// The check byte of a frame whose bytes from STX up to (not including) CHK are `bytes`.
quint8 CheckByte(QByteArrayView bytes);

// A whole frame around `body`: STX, "ABC", body, CHK, ETX.
QByteArray BuildFrame(QByteArrayView body);

// The frame of command `passo`, byte for byte:
// - the four reads (0x10, 0x20, 0x50, 0x90): seven bytes, no payload;
// - write identity (0x60): the bytes of `dati` from its start up to and including its fifth 0x17 (all
//   of `dati` when it holds fewer);
// - write operator (0x80): the bytes of `dati` after its fifth 0x17 (none when it holds five fields or
//   fewer), then one byte 0x00;
// - write calibration (0xA0): all of `dati`, which the caller builds from the settings file at every
//   send and resend (LeggiCalibrazioneIni, then DatiDaCampi).
// Any other code builds nothing: the result is empty and the caller keeps the frame it had.
QByteArray PreparaComando(quint8 passo, const QByteArray& dati);

// For each value in order, its Windows-1252 bytes followed by 0x17: the payload source of the identity,
// operator and calibration writes.
QByteArray DatiDaCampi(const QStringList& campi);

// The ten calibration values of the settings file `fileIni`, read under kCalibrationKeys
// (base/measurement.h) in that order; a missing key gives "".
QStringList LeggiCalibrazioneIni(const QString& fileIni);

// A complete reply's bytes as the receiver holds them: the frame ends at the first 0x03 from index 0.
// True when the byte before it equals the check byte of the bytes before that. False when `buf` holds
// no 0x03.
bool ControlloValido(QByteArrayView buf);

// The bytes of `buf` from index 0 up to and including its first 0x03; all of `buf` when it has none.
QByteArrayView FrameCompleto(QByteArrayView buf);

// The first n bytes of v (at most all of them), each as two upper-case hexadecimal digits, no separator.
QString HexStringa(QByteArrayView v, int n);
inline QString HexStringa(QByteArrayView v) {
    return HexStringa(v, int(v.size()));
}
