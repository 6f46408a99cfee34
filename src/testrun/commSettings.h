#pragma once
// Port settings of the instrument link (section COMM of the settings file) and the link's module-level
// buffers.
#include <QByteArray>
#include <QString>

#include <optional>

struct ImpostazioniComm {
    qint16 Num = 0;  // serial port number, 1 = the first port
    qint32 Baud = 0; // bits per second
    QString Parity;  // as stored: N, E, O, M or S
    quint8 DataBit = 0;
    quint8 StopBit = 0;
};

struct ModComm {
    ImpostazioniComm gComm;
    // Why the last LeggiImpostazioniComm stopped short ("" when every key was read).
    QString ErroreImpostazioni;
    // The frame being sent; rebuilt before every send and every resend.
    QByteArray gTxFrame;
    // The bytes returned by the last read of the port, and their number.
    QByteArray gRxChunk;
    qint16 gRxChunkLen = 0;
};

ModComm& modComm();
void ReimpostaComm();

// Reads Num, Baud, Parity, DataBit and StopBit of section COMM, in this order, into gComm. The numbers
// are rounded to the nearest whole number, halves to even; blanks around them are allowed, and "." or
// the locale's decimal separator may mark a fraction. A key that is missing, not a number or out of its
// field's range stops the reading there: the keys after it are not read, gComm keeps its earlier
// values for them, and ErroreImpostazioni names the key. Returns true when every key was read.
bool LeggiImpostazioniComm(const QString& ini);

// The settings text of the port: "baud,parity,databits,stopbits" with no blanks ("9600,N,8,1").
QString TestoImpostazioni(const ImpostazioniComm& c);

// A settings text taken apart: speed, parity letter (upper case), data bits, stop bits.
struct ParametriLinea {
    qint32 Baud = 0;
    char Parita = 'N';
    int BitDati = 0;
    int BitStop = 0;
};
// Accepts "baud,parity,databits,stopbits" with a speed above 0, the parity letters N, E, O, M, S (either
// case), 5 to 8 data bits and 1 or 2 stop bits. Otherwise gives nothing and sets `motivo` to what was
// refused.
std::optional<ParametriLinea> InterpretaImpostazioni(const QString& testo, QString* motivo = nullptr);
