#pragma once
// The instrument's replies. Every decoder takes a complete reply as FrameCompleto gives it (STX up to
// and including the first 0x03) and reads nothing behind its ETX: the receiver's buffer may still hold
// an older frame's tail there.
//
// Layouts (offsets from STX):
// - status poll 0x10: the status character at 4;
// - read measurement 0x20: four beam groups of six bytes at 4..27 (four digits, the vertical and the
//   horizontal verdict character), CHK at 28, ETX at 29;
// - read identity 0x50: "U" at 4, then text fields each ended by 0x17 up to CHK;
// - read calibration 0x90: "C" at 3 (the third header letter), text fields from 4 on, each ended by 0x17;
// - the writes 0x60, 0x80, 0xA0: the acknowledgement 0xFF at 4.
#include "base/measurement.h"

#include <QByteArrayView>
#include <QStringList>

#include <array>
#include <optional>

// The byte at `offset` of the reply, or -1 when the reply is too short to hold it.
int ByteRisposta(QByteArrayView frame, int offset);

// The status character of a reply to the status poll ("1", "2", "4"...), -1 when the reply has none.
inline int StatoStrumento(QByteArrayView frame) {
    return ByteRisposta(frame, 4);
}

// True when a write was acknowledged with 0xFF.
inline bool ScritturaConfermata(QByteArrayView frame) {
    return ByteRisposta(frame, 4) == 0xFF;
}

using Fasci = std::array<RisultatoFascio, 4>;

// The four beams of a measurement reply: reading 1000·d0 + 100·d1 + 10·d2 + d3 and the two verdict
// characters, in the order dipped left, main left, dipped right, main right.
// A reply shorter than 30 bytes, or with anything but "0".."9" in a digit position, is a bad reply and
// gives nothing: its readings would come from a stale buffer or be no number at all.
std::optional<Fasci> DecodificaMisura(QByteArrayView frame);

// The lines the measurement adds to the instrument window's list, in the order they are inserted at the
// top: "L0=...", "V0=...", "O0=...", ... "O3=...".
QStringList RigheMisura(const Fasci& fasci);

// The text fields of a reply read from `inizio` on: one element to begin with; each 0x17 starts a new
// element; the first 0x03 ends the reading; any other byte is one Windows-1252 character of the current
// element. n fields leave n + 1 elements, the last holding the check character.
QStringList DecodificaCampi(QByteArrayView frame, int inizio);

// The identity fields (from offset 5), or nothing when offset 4 does not hold "U".
std::optional<QStringList> DecodificaIdentita(QByteArrayView frame);
// The calibration fields (from offset 4), or nothing when offset 3 does not hold "C".
std::optional<QStringList> DecodificaCalibrazione(QByteArrayView frame);
