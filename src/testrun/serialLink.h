#pragma once
// The serial port of the instrument link. Nothing here blocks: bytes arrive through readyRead and are
// passed on, in order, with bytesReceived; frames leave through QSerialPort's buffered writes.
//
// Port number n opens the device named by the environment variable LAMPAVISTA_COM<n> when it is set
// (a USB adapter, or the instrument simulator's pseudo-terminal), otherwise /dev/ttyS<n-1> (COM<n> on
// Windows).
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class QWidget;

// The serial control of one instrument window.
class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr);

    bool isOpen() const { return port_.isOpen(); }
    // The device of the last ApriPorta.
    QString dispositivo() const { return device_; }
    // Why the last ApriPorta or InviaBuffer failed, or why the line was closed: the port and the cause.
    QString errore() const { return errore_; }
    QSerialPort& seriale() { return port_; }

signals:
    // The bytes of one read of the port (modComm().gRxChunk), to be fed to the receiver in order.
    void bytesReceived(const QByteArray& chunk);
    // The line failed while open. `evento` is the event number of the "Rec sts: " box (13 receive,
    // 11 send). After a read or resource error (the device vanished) the port is already closed.
    void lineError(int evento, const QString& descrizione);

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    friend bool ApriPorta(SerialLink& porta);
    friend bool InviaBuffer(SerialLink& porta, const QByteArray& dati);

    QSerialPort port_;
    QString device_;
    QString errore_;
    bool opening_ = false;
};

// The device of serial port number n.
QString DispositivoPorta(int num);

// Opens the port of gComm.Num and applies TestoImpostazioni(gComm). False on any failure (settings not
// read, invalid port number, missing device, port in use, settings refused), with porta.errore() telling
// the port and the cause; the port is then left closed. Shows nothing.
bool ApriPorta(SerialLink& porta);
// Closes the port when it is open.
void ChiudiPorta(SerialLink& porta);
// Reads every byte waiting into modComm().gRxChunk and gRxChunkLen (at most 32767 at a time).
void LeggiBuffer(SerialLink& porta);
// Empties the output buffer, then queues `dati` whole for sending. False (and porta.errore()) when the
// port is not open or refuses the write.
bool InviaBuffer(SerialLink& porta, const QByteArray& dati);

// The modal "Err Rs232" box of a trapped serial error, with an OK button.
void MostraErrRs232(QWidget* parent, const QString& testo);
