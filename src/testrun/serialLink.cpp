/*
 * Drives the instrument's serial port. ApriPorta finds the device for gComm.Num, opens it and
 * applies the settings text, and closes it again if a setting is refused. InviaBuffer queues
 * outgoing frames, while onReadyRead drains incoming bytes through LeggiBuffer into
 * modComm().gRxChunk and re-emits each read as bytesReceived. Errors raised while the port is open
 * become lineError signals and leave their cause in errore_. During ApriPorta, opening_ silences
 * the error handler, so failures there show only in its return value and errore_.
 */
#include "testrun/serialLink.h"

#include "testrun/commSettings.h"
#include "testrun/receiver.h"

#include <QMessageBox>
#include <QPointer>

namespace {

QString PortLabel(int num, const QString& device) {
    return QStringLiteral("COM%1 (%2)").arg(num).arg(device);
}

// Turns the open error into the text written after the port label; any error not listed falls back
// to the device's own description.
QString OpenFailure(QSerialPort::SerialPortError error, const QString& detail) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("dispositivo inesistente");
    case QSerialPort::PermissionError:
        return QStringLiteral("porta occupata o accesso negato");
    case QSerialPort::OpenError:
        return QStringLiteral("porta già aperta");
    default:
        return detail;
    }
}

// Applies a settings text "baud,parity,databits,stopbits" (parity letters N, E, O, M, S) to an open port.
// Returns "" on success, otherwise what was refused (by the text itself or by the device).
QString ApplySettings(QSerialPort& port, const QString& text) {
    QString refused;
    // InterpretaImpostazioni fills `refused` when the text itself is unusable; the setters below
    // stop at the first setting the device rejects and report only that one.
    const auto p = InterpretaImpostazioni(text, &refused);
    if (!p)
        return refused;
    if (!port.setBaudRate(p->Baud))
        return QStringLiteral("velocità %1 non accettata dalla porta").arg(p->Baud);
    // Any parity letter other than E, O, M or S, N included, leaves no parity.
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (p->Parita) {
    case 'E':
        parity = QSerialPort::EvenParity;
        break;
    case 'O':
        parity = QSerialPort::OddParity;
        break;
    case 'M':
        parity = QSerialPort::MarkParity;
        break;
    case 'S':
        parity = QSerialPort::SpaceParity;
        break;
    default:
        break;
    }
    if (!port.setParity(parity))
        return QStringLiteral("parità %1 non accettata dalla porta").arg(QLatin1Char(p->Parita));
    // The count is cast straight to the enum, whose values Data5 to Data8 equal the bit counts 5
    // to 8.
    if (!port.setDataBits(QSerialPort::DataBits(p->BitDati)))
        return QStringLiteral("%1 bit di dati non accettati dalla porta").arg(p->BitDati);
    // Any stop-bit count other than 1 asks for two stop bits.
    if (!port.setStopBits(p->BitStop == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop))
        return QStringLiteral("%1 bit di stop non accettati dalla porta").arg(p->BitStop);
    if (!port.setFlowControl(QSerialPort::NoFlowControl))
        return QStringLiteral("controllo di flusso non accettato dalla porta");
    return {};
}

} // namespace

SerialLink::SerialLink(QObject* parent) : QObject(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

void SerialLink::onReadyRead() {
    // A receiver fed by bytesReceived may delete this link or close the port; the guard and the
    // isOpen test end the loop before a destroyed or closed object is touched.
    QPointer<SerialLink> self(this);
    while (self && port_.isOpen() && port_.bytesAvailable() > 0) {
        LeggiBuffer(*this);
        if (modComm().gRxChunkLen == 0)
            break;
        // A copy: gRxChunk is refilled by the next read.
        const QByteArray chunk = modComm().gRxChunk;
        emit bytesReceived(chunk);
    }
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
    // Errors raised during ApriPorta are left to it, which reports them through its return value
    // and errore_.
    if (error == QSerialPort::NoError || opening_)
        return;
    const QString description = port_.errorString();
    port_.clearError();
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // The device has gone (adapter unplugged, simulator ended). Left open, the port would raise
        // the same error again and again.
        errore_ = QStringLiteral("%1: linea interrotta (%2)").arg(device_, description);
        port_.close();
        emit lineError(EventoRicezione, description);
        break;
    // A write failure leaves the port open; only errore_ and the send event tell of it.
    case QSerialPort::WriteError:
        errore_ = QStringLiteral("%1: invio fallito (%2)").arg(device_, description);
        emit lineError(EventoInvio, description);
        break;
    // Other errors are reported as receive events and leave errore_ unchanged.
    default:
        emit lineError(EventoRicezione, description);
        break;
    }
}

QString DispositivoPorta(int num) {
    // The variable for port 3 is LAMPAVISTA_COM3; an empty value counts as unset and falls back to
    // the platform default.
    const QByteArray env = qgetenv(QStringLiteral("LAMPAVISTA_COM%1").arg(num).toLatin1().constData());
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(num);
#else
    // Port numbers start at 1 and ttyS devices at 0, so port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(num - 1);
#endif
}

bool ApriPorta(SerialLink& porta) {
    QSerialPort& port = porta.port_;
    const ModComm& m = modComm();
    const int num = m.gComm.Num;
    porta.errore_.clear();

    // A settings file that could not be read stops here, before any device is touched.
    if (!m.ErroreImpostazioni.isEmpty()) {
        porta.errore_ = m.ErroreImpostazioni;
        return false;
    }
    if (num < 1) {
        porta.errore_ = QStringLiteral("numero di porta non valido: %1").arg(num);
        return false;
    }
    // An already open port is kept as it is: no settings are applied again and device_ is not
    // changed.
    if (port.isOpen())
        return true;

    const QString device = DispositivoPorta(num);
    porta.device_ = device;
    port.setPortName(device);
    // With opening_ set, onError ignores the errors that open and the setters raise here.
    porta.opening_ = true;
    const bool opened = port.open(QIODevice::ReadWrite);
    QString refused;
    if (opened)
        refused = ApplySettings(port, TestoImpostazioni(m.gComm));
    // Whatever waited on the line before this opening (a late reply to an earlier window's command)
    // cannot answer a command of this one.
    if (opened && refused.isEmpty())
        port.clear(QSerialPort::AllDirections);
    porta.opening_ = false;

    // The error must be read before clearError resets it.
    if (!opened) {
        porta.errore_ =
            PortLabel(num, device) + QStringLiteral(": ") + OpenFailure(port.error(), port.errorString());
        port.clearError();
        return false;
    }
    if (!refused.isEmpty()) {
        porta.errore_ = PortLabel(num, device) + QStringLiteral(": ") + refused;
        // The port is closed again so it does not stay open with only part of the settings
        // applied.
        port.close();
        port.clearError();
        return false;
    }
    return true;
}

void ChiudiPorta(SerialLink& porta) {
    if (porta.seriale().isOpen())
        porta.seriale().close();
}

void LeggiBuffer(SerialLink& porta) {
    ModComm& m = modComm();
    // 32767 is the most a qint16 gRxChunkLen can hold, so the cast below cannot overflow; any
    // bytes beyond it wait for the next pass of onReadyRead's loop.
    m.gRxChunk = porta.seriale().read(32767);
    m.gRxChunkLen = qint16(m.gRxChunk.size());
}

bool InviaBuffer(SerialLink& porta, const QByteArray& dati) {
    QSerialPort& port = porta.port_;
    if (!port.isOpen()) {
        porta.errore_ = QStringLiteral("%1: porta non aperta").arg(porta.device_);
        return false;
    }
    // Output still unsent from an earlier call is dropped before the new frame is queued.
    port.clear(QSerialPort::Output);
    // write only queues the bytes, so a short count means the port refused them, not that they
    // failed on the line.
    if (port.write(dati) != dati.size()) {
        porta.errore_ = QStringLiteral("%1: invio fallito (%2)").arg(porta.device_, port.errorString());
        return false;
    }
    return true;
}

void MostraErrRs232(QWidget* parent, const QString& testo) {
    // On the heap: should its parent go while it is open, it goes with it, never as a stack object.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Err Rs232"), testo, QMessageBox::Ok, parent);
    // If the parent deletes the box during exec, the QPointer becomes null and the delete does
    // nothing.
    box->exec();
    delete box;
}
