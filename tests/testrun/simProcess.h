#pragma once
// The instrument simulator as a child process of a test, reached through a link path of the test's own
// (what LAMPAVISTA_COM<n> points at). Its log (every frame received "RX <hex>" and sent "TX <hex>")
// is read from its standard output. The suite defines LAMPAVISTA_SIM as the simulator's path.
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Settings for a test against the simulator on serial port 1: the port, the instrument's recorded
// identity, an operator and a calibration.
inline const QByteArray kIniSimulatore =
    "[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n"
    "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Acme\r\nComm_NOmologazione=OM1\r\n"
    "Comm_NSerie=S9\r\nComm_ScadRevisione=31/12/2030\r\n"
    "[VEICOLO]\r\nOperatore=Bianchi\r\n"
    "[CALIBRAZIONE_COM]\r\nMaxManopola=9\r\nMinManopola=1\r\nS1=10\r\nS2=20\r\nS3=30\r\n"
    "S4=40\r\nS5=50\r\nS6=60\r\nS7=70\r\nS8=80\r\n";

class SimProcess {
public:
    explicit SimProcess(const QStringList& args = {}) {
        link_ = dir_.filePath(QStringLiteral("com1"));
        QObject::connect(&proc_, &QProcess::readyReadStandardOutput, &proc_,
                         [this] { out_ += proc_.readAllStandardOutput(); });
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start(QStringLiteral(LAMPAVISTA_SIM), QStringList{QStringLiteral("--link"), link_} + args);
    }
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool ready() {
        return QTest::qWaitFor([this] { return out_.contains('\n') && QFileInfo::exists(link_); }, 5000);
    }
    void stop() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            proc_.waitForFinished(5000);
        }
    }
    QString link() const { return link_; }
    // The pseudo-terminal the simulator opened, as it printed it first.
    QString device() const { return QString::fromLocal8Bit(out_.left(out_.indexOf('\n'))); }
    // Log lines after the device path.
    QStringList lines() const {
        return QString::fromLocal8Bit(out_).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    }
    // The frames on the wire as the simulator logged them: "RX <hex>" (from the program) and "TX <hex>".
    QStringList wire() const {
        QStringList w;
        for (const QString& l : lines())
            if (l.startsWith(QLatin1String("RX ")) || l.startsWith(QLatin1String("TX ")))
                w << l;
        return w;
    }
    bool control(const QString& line) {
        proc_.write((line + QLatin1Char('\n')).toLocal8Bit());
        return QTest::qWaitFor([&] { return lines().contains(QStringLiteral("# ok ") + line); }, 5000);
    }
    QProcess& process() { return proc_; }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    QByteArray out_;
    QString link_;
};
