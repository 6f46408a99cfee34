#include "testrun/serialLink.h"

#include "testrun/commSettings.h"
#include "testrun/receiver.h"

#include <QMessageBox>
#include <QPointer>

namespace {

QString PortLabel(int num, const QString& device) {
    return QStringLiteral("COM%1 (%2)").arg(num).arg(device);
}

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

// Applies an MSComm-style settings text "baud,parity,databits,stopbits" to an open port.
// Returns "" on success, otherwise what was refused.
QString ApplySettings(QSerialPort& port, const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QStringLiteral("impostazioni non valide \"%1\"").arg(text);
    bool ok = false;
    const int baud = parts[0].toInt(&ok);
    if (!ok || baud <= 0 || !port.setBaudRate(baud))
        return QStringLiteral("velocità non accettata \"%1\"").arg(parts[0]);

    QSerialPort::Parity parity;
    const QString p = parts[1].toUpper();
    if (p == QLatin1String("N"))
        parity = QSerialPort::NoParity;
    else if (p == QLatin1String("E"))
        parity = QSerialPort::EvenParity;
    else if (p == QLatin1String("O"))
        parity = QSerialPort::OddParity;
    else if (p == QLatin1String("M"))
        parity = QSerialPort::MarkParity;
    else if (p == QLatin1String("S"))
        parity = QSerialPort::SpaceParity;
    else
        return QStringLiteral("parità non accettata \"%1\"").arg(parts[1]);
    if (!port.setParity(parity))
        return QStringLiteral("parità non accettata \"%1\"").arg(parts[1]);

    const int dataBits = parts[2].toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8 || !port.setDataBits(QSerialPort::DataBits(dataBits)))
        return QStringLiteral("bit di dati non accettati \"%1\"").arg(parts[2]);

    const int stopBits = parts[3].toInt(&ok);
    if (!ok || (stopBits != 1 && stopBits != 2) ||
        !port.setStopBits(stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop))
        return QStringLiteral("bit di stop non accettati \"%1\"").arg(parts[3]);

    if (!port.setFlowControl(QSerialPort::NoFlowControl))
        return QStringLiteral("controllo di flusso non accettato");
    return {};
}

} // namespace

PortaComm::PortaComm(QObject* parent) : QObject(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &PortaComm::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &PortaComm::onError);
}

void PortaComm::onReadyRead() {
    QPointer<PortaComm> self(this);
    while (self && port_.isOpen() && port_.bytesAvailable() > 0) {
        LeggiBuffer(*this);
        if (modComm().gRxChunkLen == 0)
            break;
        // A copy: a handler that pumps events (a message box) may come back here and refill gRxChunk.
        const QByteArray chunk = modComm().gRxChunk;
        emit bytesReceived(chunk);
    }
}

void PortaComm::onError(QSerialPort::SerialPortError error) {
    if (error == QSerialPort::NoError || opening_)
        return;
    const QString description = port_.errorString();
    port_.clearError();
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // The device has gone (adapter unplugged, simulator ended). Left open, the port would raise
        // the same error again and again.
        errore_ = QStringLiteral("%1: linea interrotta (%2)").arg(port_.portName(), description);
        port_.close();
        emit lineError(EventoRicezione, description);
        break;
    case QSerialPort::WriteError:
        errore_ = QStringLiteral("%1: invio fallito (%2)").arg(port_.portName(), description);
        emit lineError(EventoInvio, description);
        break;
    default:
        emit lineError(EventoRicezione, description);
        break;
    }
}

QString DispositivoPorta(int num) {
    const QByteArray env = qgetenv(QStringLiteral("LAMPAVISTA_COM%1").arg(num).toLatin1().constData());
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(num);
#else
    return QStringLiteral("/dev/ttyS%1").arg(num - 1);
#endif
}

bool ApriPorta(PortaComm& porta) {
    QSerialPort& port = porta.port_;
    const ModComm& m = modComm();
    const int num = m.gComm.Num;
    porta.errore_.clear();

    if (!m.ErroreImpostazioni.isEmpty()) {
        porta.errore_ = m.ErroreImpostazioni;
        return false;
    }
    if (num < 1) {
        porta.errore_ = QStringLiteral("numero di porta non valido: %1").arg(num);
        return false;
    }
    if (port.isOpen())
        return true;

    const QString device = DispositivoPorta(num);
    port.setPortName(device);
    porta.opening_ = true;
    const bool opened = port.open(QIODevice::ReadWrite);
    QString refused;
    if (opened)
        refused = ApplySettings(port, TestoImpostazioni(m.gComm));
    porta.opening_ = false;

    if (!opened) {
        porta.errore_ =
            PortLabel(num, device) + QStringLiteral(": ") + OpenFailure(port.error(), port.errorString());
        port.clearError();
        return false;
    }
    if (!refused.isEmpty()) {
        porta.errore_ = PortLabel(num, device) + QStringLiteral(": ") + refused;
        port.close();
        port.clearError();
        return false;
    }
    return true;
}

void ChiudiPorta(PortaComm& porta) {
    if (porta.seriale().isOpen())
        porta.seriale().close();
}

void LeggiBuffer(PortaComm& porta) {
    ModComm& m = modComm();
    m.gRxChunk = porta.seriale().read(32767);
    m.gRxChunkLen = qint16(m.gRxChunk.size());
}

bool InviaBuffer(PortaComm& porta, const QByteArray& dati) {
    QSerialPort& port = porta.port_;
    if (!port.isOpen()) {
        porta.errore_ = QStringLiteral("%1: porta non aperta").arg(port.portName());
        return false;
    }
    port.clear(QSerialPort::Output);
    if (port.write(dati) != dati.size()) {
        porta.errore_ = QStringLiteral("%1: invio fallito (%2)").arg(port.portName(), port.errorString());
        return false;
    }
    return true;
}

void MostraErrRs232(QWidget* parent, const QString& testo) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Err Rs232"), testo, QMessageBox::Ok, parent);
    box.exec();
}
