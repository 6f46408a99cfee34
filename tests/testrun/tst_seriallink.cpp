// The serial layer on real pseudo-terminals: one opened here (the test holds the master side), and the
// instrument simulator's, reached through the link path it makes as the run script uses it. Every
// command goes over the wire and both directions are compared byte for byte.
#include "base/state.h"
#include "support/testsupport.h"
#include "testrun/commSettings.h"
#include "testrun/frames.h"
#include "testrun/receiver.h"
#include "testrun/replies.h"
#include "testrun/serialLink.h"
#include "testrun/simProcess.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns a hex string into the raw bytes it spells, so each frame below can be written exactly as
// it appears on the wire.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// The default line settings: port 1 at 9600 baud, no parity, 8 data bits and 1 stop bit, with the
// CRLF line ends of the settings file. The rejection rows below change or drop one key of this
// same text.
const QByteArray kComm = "[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n";

// A pseudo-terminal of the test's own: the test reads and writes the master side.
class Pty {
public:
    // Opens a master and slave pair and keeps the slave's device name, which the program later
    // opens as its port.
    Pty() {
        char name[256] = {0};
        // Without a pseudo-terminal no test here can run, so a failure ends the whole run instead
        // of one test.
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        // Zero-filled, then loaded from the slave and set raw, so the line discipline neither
        // echoes nor translates bytes and both directions can be compared byte for byte.
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        name_ = QString::fromLocal8Bit(name);
    }
    // Both ends stay open for the object's life, so the device exists for as long as a test points
    // the program at it.
    ~Pty() {
        ::close(master_);
        ::close(slave_);
    }
    QString name() const { return name_; }
    // A short write aborts the run, because every later comparison assumes the whole buffer went
    // out.
    void write(const QByteArray& bytes) const {
        if (::write(master_, bytes.constData(), size_t(bytes.size())) != bytes.size())
            qFatal("pty write failed");
    }
    // Whatever the master side has received so far, added to `into`.
    void readInto(QByteArray& into) const {
        // The master is non-blocking, so `read` returns -1 once nothing is pending. The loop
        // drains in 512-byte pieces until then and never waits for more.
        char buf[512];
        ssize_t n;
        while ((n = ::read(master_, buf, sizeof buf)) > 0)
            into.append(buf, n);
    }
    // Reads the attributes from the slave side, which is the line the program configured, so the
    // test sees what the program applied.
    termios settings() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString name_;
};

using Simulator = SimProcess;

// The program's side: a settings file, the port and a receiver fed from it.
struct Program {
    // Built first, from the settings text, so the settings file exists before the port is opened.
    ProgramFolder folder;
    SerialLink porta;
    FrameReceiver rx;
    // Every byte delivered by `bytesReceived`, in arrival order, including bytes that never form a
    // frame.
    QByteArray received;
    // Each frame the receiver completed, copied as `FrameCompleto` returns it at the moment of the
    // `Completo` event.
    QList<QByteArray> frames;
    // How many times the receiver reported a frame too long.
    int overflows = 0;

    // The handler feeds each chunk to the receiver one byte at a time and records what each byte
    // completes. The port is the connection's context, so the handler lives exactly as long as the
    // port.
    explicit Program(const QByteArray& ini = kComm) : folder(ini) {
        ReimpostaComm();
        QObject::connect(&porta, &SerialLink::bytesReceived, &porta, [this](const QByteArray& chunk) {
            received += chunk;
            for (char c : chunk) {
                switch (rx.RiceviByte(quint8(c))) {
                case FrameReceiver::Evento::Completo:
                    frames << FrameCompleto(rx.mRxBuf()).toByteArray();
                    break;
                case FrameReceiver::Evento::TroppoLungo:
                    ++overflows;
                    break;
                default:
                    break;
                }
            }
        });
    }
    // Reads the settings file again on every call, then returns what `ApriPorta` returns. On
    // failure the reason is in `porta.errore()`.
    bool open() {
        LeggiImpostazioniComm(stato().FileIni);
        return ApriPorta(porta);
    }
};

// Sets `LAMPAVISTA_COM<num>`: for num 12 that is `LAMPAVISTA_COM12`. `DispositivoPorta` then
// returns this device in place of the default one.
void PointPortAt(int num, const QString& device) {
    qputenv(QStringLiteral("LAMPAVISTA_COM%1").arg(num).toLatin1().constData(), device.toLocal8Bit());
}

} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT
private slots:
    // Clears the only two port overrides these tests set, so a redirect left by one test cannot
    // reach the next.
    void init() {
        ResetSharedState();
        qunsetenv("LAMPAVISTA_COM1");
        qunsetenv("LAMPAVISTA_COM12");
    }

    void dispositivoPorta();
    void apriPortaRifiuta_data();
    void apriPortaRifiuta();
    void portaOccupata();
    void impostazioniSullaLinea_data();
    void impostazioniSullaLinea();
    void byteSuPtyDelTest();

    void ogniComando_data();
    void ogniComando();
    void scambioCompleto();
    void guasti_data();
    void guasti();
    void chiusuraLinea_data();
    void chiusuraLinea();

    void simulatoreLogEOpzioni();
    void boxErrRs232();
};

// With no override, port n maps to `/dev/ttyS(n-1)`: 1 to ttyS0 and 12 to ttyS11. Overriding port
// 12 leaves port 1 on its default.
void TestSerialLink::dispositivoPorta() {
    QCOMPARE(DispositivoPorta(1), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(DispositivoPorta(12), QStringLiteral("/dev/ttyS11"));
    PointPortAt(12, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(DispositivoPorta(12), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(DispositivoPorta(1), QStringLiteral("/dev/ttyS0"));
}

// Each row holds a settings text, whether the port points at a real pseudo-terminal, and the tail
// of the expected error. In the pseudo-terminal rows the device exists, so the refusal comes from
// the settings alone.
void TestSerialLink::apriPortaRifiuta_data() {
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<bool>("onPty");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing device") << kComm << false << "/missing): dispositivo inesistente";
    QTest::newRow("port number 0")
        << QByteArray("[COMM]\r\nNum=0\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n") << true
        << "numero di porta non valido: 0";
    QTest::newRow("Baud missing") << QByteArray("[COMM]\r\nNum=1\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n")
                                  << true << "COMM/Baud mancante";
    QTest::newRow("Num not a number")
        << QByteArray("[COMM]\r\nNum=uno\r\n") << true << "COMM/Num non valido: \"uno\"";
    QTest::newRow("parity X") << QByteArray(
                                     "[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=X\r\nDataBit=8\r\nStopBit=1\r\n")
                              << true << ": parità non accettata \"X\"";
    QTest::newRow("parity empty") << QByteArray("[COMM]\r\nNum=1\r\nBaud=9600\r\nDataBit=8\r\nStopBit=1\r\n")
                                  << true << ": parità non accettata \"\"";
    QTest::newRow("9 data bits")
        << QByteArray("[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=N\r\nDataBit=9\r\nStopBit=1\r\n") << true
        << ": bit di dati non accettati \"9\"";
    QTest::newRow("3 stop bits")
        << QByteArray("[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=3\r\n") << true
        << ": bit di stop non accettati \"3\"";
    QTest::newRow("parity the device cannot hold")
        << QByteArray("[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=E\r\nDataBit=8\r\nStopBit=1\r\n") << true
        << ": parità E non accettata dalla porta";
    QTest::newRow("speed 0") << QByteArray(
                                    "[COMM]\r\nNum=1\r\nBaud=0\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n")
                             << true << ": velocità non accettata \"0\"";
}

// Only the tail of the error is compared, because its head names the device path, which changes
// from run to run. The missing-device case is then checked in full.
void TestSerialLink::apriPortaRifiuta() {
    QFETCH(QByteArray, comm);
    QFETCH(bool, onPty);
    QFETCH(QString, reason);
    Pty pty;
    QTemporaryDir dir; // a path of this run only: the port's lock file is named after it
    // `missing` is never created, so opening it must fail.
    PointPortAt(1, onPty ? pty.name() : dir.filePath(QStringLiteral("missing")));
    Program program(comm);
    QVERIFY(!program.open());
    QVERIFY2(program.porta.errore().endsWith(reason), qPrintable(program.porta.errore()));
    if (!onPty)
        QCOMPARE(program.porta.errore(),
                 QStringLiteral("COM1 (%1): dispositivo inesistente").arg(dir.filePath("missing")));
    // A refused port stays closed, whatever the reason for the refusal.
    QVERIFY(!program.porta.isOpen());
    // Nothing can be sent on a port that did not open.
    QVERIFY(!InviaBuffer(program.porta, PreparaComando(Command::Status, {})));
}

// Two programs on one device: the second is refused while the first holds the port, and opens once
// the first has closed it.
void TestSerialLink::portaOccupata() {
    Pty pty;
    PointPortAt(1, pty.name());
    Program first, second;
    QVERIFY(first.open());
    QVERIFY(!second.open());
    QCOMPARE(second.porta.errore(),
             QStringLiteral("COM1 (%1): porta occupata o accesso negato").arg(pty.name()));
    ChiudiPorta(first.porta);
    QVERIFY(!first.porta.isOpen());
    ChiudiPorta(first.porta); // closing a closed port does nothing
    QVERIFY2(second.open(), qPrintable(second.porta.errore()));
}

void TestSerialLink::impostazioniSullaLinea_data() {
    // A pseudo-terminal always carries 8 data bits without parity (the kernel clears the rest), so
    // speed and stop bits are what can be seen on it; the letters are checked in the settings tests.
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("cflag"); // the bits of PARENB, CSIZE and CSTOPB
    // Builds a settings text where only speed, parity and stop bits vary. The data bits stay at 8
    // to match what a pseudo-terminal carries.
    auto comm = [](const char* baud, const char* parity, const char* stop) {
        return QByteArray("[COMM]\r\nNum=1\r\nBaud=") + baud + "\r\nParity=" + parity +
               "\r\nDataBit=8\r\nStopBit=" + stop + "\r\n";
    };
    QTest::newRow("9600,N,8,1") << comm("9600", "N", "1") << int(B9600) << int(CS8);
    QTest::newRow("19200,N,8,2") << comm("19200", "N", "2") << int(B19200) << int(CS8 | CSTOPB);
    // A lower-case `n` is accepted and gives the same framing as `N`.
    QTest::newRow("4800,n,8,1") << comm("4800", "n", "1") << int(B4800) << int(CS8);
}

void TestSerialLink::impostazioniSullaLinea() {
    QFETCH(QByteArray, comm);
    QFETCH(int, speed);
    QFETCH(int, cflag);
    Pty pty;
    PointPortAt(1, pty.name());
    Program program(comm);
    QVERIFY2(program.open(), qPrintable(program.porta.errore()));
    // The attributes are read back after opening. Beyond speed and framing, hardware (CRTSCTS) and
    // software (IXON/IXOFF) flow control must both be off.
    const termios t = pty.settings();
    QCOMPARE(int(cfgetospeed(&t)), speed);
    QCOMPARE(int(t.c_cflag & (PARENB | CSIZE | CSTOPB)), cflag);
    QVERIFY(!(t.c_cflag & CRTSCTS));
    QVERIFY(!(t.c_iflag & (IXON | IXOFF)));
}

void TestSerialLink::byteSuPtyDelTest() {
    Pty pty;
    PointPortAt(1, pty.name());
    Program program;
    // A reply left on the line before the port opened is not taken for one.
    pty.write(Hex("02414243343203"));
    QVERIFY(program.open());

    const QByteArray poll = PreparaComando(Command::Status, {});
    QVERIFY(InviaBuffer(program.porta, poll));
    QByteArray onWire;
    // QTRY_COMPARE re-evaluates the expression on each retry. The comma expression reads whatever
    // has arrived into `onWire`, then yields it, so the buffer grows until it holds the whole poll
    // frame.
    QTRY_COMPARE(onWire = (pty.readInto(onWire), onWire), Hex("02414243103603"));

    // Bytes come in however the other side wrote them; each one reaches the receiver in order.
    const QByteArray status1 = Hex("02414243313903");
    // Bytes outside any frame reach `received` but complete no frame.
    pty.write(Hex("FF00"));
    QTRY_COMPARE(program.received, Hex("FF00"));
    QVERIFY(program.frames.isEmpty());
    // The reply is written one byte per write, and each byte must arrive before the next is
    // written. This forces the receiver to assemble one frame from seven separate chunks.
    for (char c : status1) {
        const qsizetype before = program.received.size();
        pty.write(QByteArray(1, c));
        QTRY_COMPARE(program.received.size(), before + 1);
    }
    const QByteArray measurement = BuildFrame("0600OO1200OO0600OO1200OO");
    // A frame, a stray ETX and another frame in one write. The frame list below shows that the
    // lone 03 yields no frame and does not disturb the frame after it.
    pty.write(measurement + Hex("03") + Hex("02414243343203"));
    const QByteArray all = Hex("FF00") + status1 + measurement + Hex("03") + Hex("02414243343203");
    QTRY_COMPARE(program.received, all);
    QCOMPARE(program.frames, QList<QByteArray>({status1, measurement, Hex("02414243343203")}));
    // The shared chunk buffer holds the last `gRxChunkLen` bytes received, which must match the
    // tail of everything received.
    QCOMPARE(modComm().gRxChunk, program.received.right(modComm().gRxChunkLen));

    // A closed port refuses to send, and the error names the device.
    ChiudiPorta(program.porta);
    QVERIFY(!InviaBuffer(program.porta, poll));
    QCOMPARE(program.porta.errore(), pty.name() + QStringLiteral(": porta non aperta"));
}

// Each row holds the simulator options, the command code, the fields to send, and the exact
// command and reply frames expected on the wire.
void TestSerialLink::ogniComando_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("passo");
    QTest::addColumn<QStringList>("campi"); // the identity fields of the writes
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    const QStringList identity = {"KT5", "Make", "OM1", "SN1", "31/12/2030", "Mario Rossi"};
    // The reply the simulator gives to every write in these rows.
    const QByteArray ack = Hex("02414243FF3903");
    QTest::newRow("status poll") << QStringList() << 0x10 << QStringList() << Hex("02414243103603")
                                 << Hex("02414243313903");
    QTest::newRow("status poll answered 3") << QStringList{"--status", "3"} << 0x10 << QStringList()
                                            << Hex("02414243103603") << Hex("02414243333103");
    QTest::newRow("read measurement") << QStringList() << 0x20 << QStringList() << Hex("02414243203203")
                                      << Hex("02414243303630304F4F313230304F4F303630304F4F313230304F4F3203");
    QTest::newRow("read identity")
        << QStringList{"--identity", "KT5,Make,OM1,SN1,31/12/2030"} << 0x50 << QStringList()
        << Hex("02414243503403")
        << Hex("02414243554B5435174D616B65174F4D3117534E311733312F31322F32303330173703");
    QTest::newRow("read calibration")
        << QStringList{"--calibration", "950,50,1,2,3,4,5,6,7,8"} << 0x90 << QStringList()
        << Hex("02414243903803") << Hex("0241424339353017353017311732173317341735173617371738173503");
    // The write-identity and write-operator rows send the same six fields but expect different
    // frames, so the command code decides which fields go out.
    QTest::newRow("write identity")
        << QStringList() << 0x60 << identity
        << Hex("02414243604B5435174D616B65174F4D3117534E311733312F31322F32303330173803") << ack;
    QTest::newRow("write operator") << QStringList() << 0x80 << identity
                                    << Hex("02414243804D6172696F20526F73736917003503") << ack;
    // With only five fields, the operator write yields a shorter frame than the six-field one.
    QTest::newRow("write operator of five fields")
        << QStringList() << 0x80 << identity.mid(0, 5) << Hex("0241424380003203") << ack;
    QTest::newRow("measurement reply replaced by a short one")
        << QStringList{"--reply", "20=30363030"} << 0x20 << QStringList() << Hex("02414243203203")
        << Hex("02414243303630303203");
    // The calibration write takes its values from the settings file (below).
    QTest::newRow("write calibration") << QStringList() << 0xA0 << QStringList()
                                       << Hex("02414243A039353017353017171717171717173132173003") << ack;
}

void TestSerialLink::ogniComando() {
    QFETCH(QStringList, simArgs);
    QFETCH(int, passo);
    QFETCH(QStringList, campi);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    Simulator sim(simArgs);
    QVERIFY(sim.ready());
    PointPortAt(1, sim.link());
    Program program(kComm + "[CALIBRAZIONE_COM]\r\nMaxManopola=950\r\nMinManopola=50\r\nS8=12\r\n");
    QVERIFY2(program.open(), qPrintable(program.porta.errore()));

    // The calibration write takes its data from the `[CALIBRAZIONE_COM]` section passed to
    // `Program`. Every other row uses its own fields.
    const QByteArray dati = passo == Command::WriteCalibration
                                ? DatiDaCampi(LeggiCalibrazioneIni(stato().FileIni))
                                : DatiDaCampi(campi);
    QVERIFY(InviaBuffer(program.porta, PreparaComando(quint8(passo), dati)));
    QTRY_COMPARE(program.received, reply);
    // The simulator logs each frame it received as `RX` and each frame it sent as `TX`, in hex.
    // Exactly one exchange must appear.
    QCOMPARE(sim.wire(), QStringList({"RX " + HexStringa(command), "TX " + HexStringa(reply)}));
    QCOMPARE(program.frames, QList<QByteArray>{reply});
    QVERIFY(ControlloValido(program.rx.mRxBuf()));
}

void TestSerialLink::scambioCompleto() {
    // A measurement as the instrument window runs it (polls until "4", then the beams), followed by an
    // identity write that the instrument then reads back.
    Simulator sim({"--status", "2,1,4", "--beams", "0450O#,1500OO,0037#O,9999RL"});
    QVERIFY(sim.ready());
    PointPortAt(1, sim.link());
    Program program;
    QVERIFY(program.open());
    // Sends one command and waits up to 5 s for the frame count to grow, then returns the newest
    // frame. It returns an empty array if the send fails or nothing arrives, and the checks that
    // follow then fail on it.
    auto ask = [&](quint8 passo, const QByteArray& dati = {}) -> QByteArray {
        const qsizetype before = program.frames.size();
        if (!InviaBuffer(program.porta, PreparaComando(passo, dati)))
            return {};
        if (!QTest::qWaitFor([&] { return program.frames.size() > before; }, 5000))
            return {};
        return program.frames.last();
    };

    // Against `--status 2,1,4`, three polls answer 2, 1 and 4 in turn.
    QString statuses;
    for (int i = 0; i < 3; ++i) {
        const QByteArray reply = ask(Command::Status);
        QVERIFY(ControlloValido(reply));
        statuses += QChar(StatoStrumento(reply));
    }
    QCOMPARE(statuses, QStringLiteral("214"));
    // Each group of `--beams` gives one beam. 0450O# reads as 450 lux with `#` as its horizontal
    // verdict, and 9999RL reads as 9999 lux with `L`.
    const auto fasci = DecodificaMisura(ask(Command::ReadMeasurement));
    QVERIFY(fasci);
    QCOMPARE((*fasci)[0].Lux, 450);
    QCOMPARE((*fasci)[0].EsitoOriz, QStringLiteral("#"));
    QCOMPARE((*fasci)[2].Lux, 37);
    QCOMPARE((*fasci)[3].Lux, 9999);
    QCOMPARE((*fasci)[3].EsitoOriz, QStringLiteral("L"));
    // The next exchange belongs to a new window, which opens the port afresh; its polls start the
    // sequence again.
    ChiudiPorta(program.porta);
    // Reopening the port starts the simulator's status sequence again, so the first poll answers
    // `2` once more.
    QVERIFY(ApriPorta(program.porta));
    QCOMPARE(StatoStrumento(ask(Command::Status)), int('2'));

    const QStringList identity = {"KT6", "Officina", "OM9", "SN9", "01/01/2031"};
    QVERIFY(ScritturaConfermata(ask(Command::WriteIdentity, DatiDaCampi(identity))));
    const auto read = DecodificaIdentita(ask(Command::ReadIdentity));
    QVERIFY(read);
    // The identity read returns six fields. The first five are those just written.
    QCOMPARE(read->mid(0, 5), identity);
    QCOMPARE(read->size(), 6);
    // Seven exchanges, each logged as one RX line and one TX line: 3 polls, the measurement, 1
    // poll, the write and the read.
    QCOMPARE(sim.wire().size(), 2 * 7);
}

void TestSerialLink::guasti_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("polls");
    QTest::addColumn<QByteArray>("received"); // before the closing read of the calibration
    QTest::addColumn<int>("frames");          // complete frames among them
    QTest::addColumn<int>("validFrames");
    QTest::addColumn<int>("overflows");
    const QByteArray r1 = Hex("02414243313903"), r2 = Hex("02414243323003"), r4 = Hex("02414243343203");
    // Builds a frame of exactly n bytes: STX and `ABC` (4), n-6 filler bytes, the check byte and
    // ETX. For n = 120 that is 4 + 114 + 1 + 1.
    auto overlongFrame = [](int n) {
        QByteArray f = QByteArray("\x02"
                                  "ABC") +
                       QByteArray(n - 6, 'X');
        f += char(CheckByte(f));
        return f + char(LinkByte::ETX);
    };
    const QByteArray overlong = overlongFrame(120);
    // The simulator ignores the first silenced commands, so polls exceed the silenced count by one
    // and only one reply comes in.
    QTest::newRow("silence for one command") << QStringList{"--silence", "1"} << 2 << r1 << 1 << 1 << 0;
    QTest::newRow("silence for two commands") << QStringList{"--silence", "2"} << 3 << r1 << 1 << 1 << 0;
    // The first reply is complete but fails the check, so it is counted among the frames but not
    // among the valid ones.
    QTest::newRow("wrong check byte")
        << QStringList{"--bad-check", "1"} << 2 << Hex("02414243313003") + r4 << 2 << 1 << 0;
    // The garbage holds an ETX byte, yet no frame comes of it. The reply after it is still
    // received whole.
    QTest::newRow("garbage before a frame")
        << QStringList{"--garbage", "FF0341"} << 1 << Hex("FF0341") + r1 << 1 << 1 << 0;
    // A 120-byte frame counts as one overflow and yields no frame. The second poll then gets a
    // normal reply.
    QTest::newRow("overlong frame") << QStringList{"--overlong", "120"} << 2 << overlong + r4 << 1 << 1 << 1;
    // 106 bytes is still accepted as a frame, with no overflow.
    QTest::newRow("frame of 106 bytes")
        << QStringList{"--overlong", "106"} << 1 << overlongFrame(106) << 1 << 1 << 0;
    // Statuses 3 and 5 come back as valid frames: the receiver does not judge the status value.
    QTest::newRow("unexpected status") << QStringList{"--status", "3,5"} << 2
                                       << Hex("02414243333103"
                                              "02414243353303")
                                       << 2 << 2 << 0;
    // After 2, 1, 4 the last status repeats, so four polls give 2, 1, 4, 4.
    QTest::newRow("status sequence") << QStringList{"--status", "2,1,4"} << 4 << r2 + r1 + r4 + r4 << 4 << 4
                                     << 0;
}

// For each row, sends the polls, closes with a calibration read, and compares everything received
// before the closing frame.
void TestSerialLink::guasti() {
    QFETCH(QStringList, simArgs);
    QFETCH(int, polls);
    QFETCH(QByteArray, received);
    QFETCH(int, frames);
    QFETCH(int, validFrames);
    QFETCH(int, overflows);
    Simulator sim(simArgs);
    QVERIFY(sim.ready());
    PointPortAt(1, sim.link());
    Program program;
    QVERIFY(program.open());

    // One at a time, as the instrument window sends them: a send first empties the output buffer.
    for (int i = 0; i < polls; ++i) {
        QVERIFY(InviaBuffer(program.porta, PreparaComando(Command::Status, {})));
        // Waiting until the simulator has logged this poll keeps the commands one at a time, even
        // when a command gets no reply.
        QTRY_COMPARE(sim.wire().count(QStringLiteral("RX 02414243103603")), i + 1);
    }
    // The line keeps order: once the reply to a last, different command is in, nothing else is pending.
    QVERIFY(InviaBuffer(program.porta, PreparaComando(Command::ReadCalibration, {})));
    // The closing reply is rebuilt from the calibration fields the simulator sends back here.
    const QByteArray closing =
        BuildFrame(DatiDaCampi({"950", "50", "100", "200", "300", "400", "500", "600", "700", "800"}));
    QTRY_VERIFY(program.received.endsWith(closing));
    // Compared as hex strings, so a mismatch prints readable bytes.
    QCOMPARE(HexStringa(program.received.chopped(closing.size())), HexStringa(received));
    // The extra frame is the closing one. It is left out of the validity count by stopping one
    // frame before the end.
    QCOMPARE(program.frames.size(), frames + 1);
    QCOMPARE(std::count_if(program.frames.cbegin(), program.frames.cend() - 1,
                           [](const QByteArray& f) { return ControlloValido(f); }),
             validFrames);
    QCOMPARE(program.overflows, overflows);
}

// The line drops either because the simulator ends it after one command, or because it is told to
// on its control line.
void TestSerialLink::chiusuraLinea_data() {
    QTest::addColumn<bool>("byControl");
    QTest::newRow("after one command") << false;
    QTest::newRow("on a control line") << true;
}

void TestSerialLink::chiusuraLinea() {
    QFETCH(bool, byControl);
    Simulator sim(byControl ? QStringList() : QStringList{"--close-after", "1"});
    QVERIFY(sim.ready());
    PointPortAt(1, sim.link());
    Program program;
    QVERIFY(program.open());
    QSignalSpy lineError(&program.porta, &SerialLink::lineError);

    QVERIFY(InviaBuffer(program.porta, PreparaComando(Command::Status, {})));
    QTRY_COMPARE(program.frames.size(), 1);
    if (byControl)
        QVERIFY(sim.control(QStringLiteral("close")));
    else
        QVERIFY(InviaBuffer(program.porta, PreparaComando(Command::Status, {})));

    QTRY_COMPARE(lineError.count(), 1);
    // The line error carries `EventoRicezione` as its first argument, and the port is already
    // closed when it is reported.
    QCOMPARE(lineError.at(0).at(0).toInt(), EventoRicezione);
    QVERIFY(!program.porta.isOpen());
    QVERIFY2(program.porta.errore().startsWith(sim.link() + QStringLiteral(": linea interrotta")),
             qPrintable(program.porta.errore()));
    // The simulator exits with code 0, logs `# line closed`, and removes its link, leaving neither
    // a file nor a dangling symlink.
    QTRY_COMPARE(sim.process().state(), QProcess::NotRunning);
    QCOMPARE(sim.process().exitCode(), 0);
    QVERIFY(sim.lines().contains(QStringLiteral("# line closed")));
    QVERIFY(!QFileInfo::exists(sim.link()) && !QFileInfo(sim.link()).isSymLink());
    // Closed once, reported once: no stream of repeated errors.
    QCoreApplication::processEvents();
    QCOMPARE(lineError.count(), 1);
    QVERIFY(!InviaBuffer(program.porta, PreparaComando(Command::Status, {})));
    // The program can open the port again once an instrument is there.
    ChiudiPorta(program.porta);
}

// With `--log`, each wire frame and each control-line result go to the file in order. Standard
// output carries only the device path, and the link is a symlink to that `/dev/pts` device.
void TestSerialLink::simulatoreLogEOpzioni() {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("sim.log"));
    Simulator sim({"--log", log, "--status", "4"});
    QVERIFY(sim.ready());
    PointPortAt(1, sim.link());
    Program program;
    QVERIFY(program.open());
    QVERIFY(InviaBuffer(program.porta, PreparaComando(Command::Status, {})));
    QTRY_COMPARE(program.frames.size(), 1);
    // A control line is written to the simulator's standard input, and its result appears in the
    // log as `# ok status 2`.
    sim.process().write("status 2\n"); // control lines are logged to the file too
    QTRY_COMPARE(QString::fromLatin1(ReadBytes(log)),
                 QStringLiteral("RX 02414243103603\nTX 02414243343203\n# ok status 2\n"));
    QVERIFY(sim.lines().isEmpty()); // standard output holds the device path alone
    QVERIFY(sim.device().startsWith(QLatin1String("/dev/pts/")));
    QCOMPARE(QFileInfo(sim.link()).symLinkTarget(), sim.device());

    // A `--beams` option with a single group is refused with exit code 2 and a message on standard
    // error. `--help` exits with 0 and prints the usage.
    QProcess bad;
    bad.start(QStringLiteral(LAMPAVISTA_SIM), {QStringLiteral("--beams"), QStringLiteral("0600OO")});
    QVERIFY(bad.waitForFinished(5000));
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("beams wants four groups"));
    QProcess help;
    help.start(QStringLiteral(LAMPAVISTA_SIM), {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitCode(), 0);
    QVERIFY(help.readAllStandardOutput().startsWith("Usage: lampavista-sim"));
}

// The box waits for a click, so a timer started before the call checks every 10 ms for the modal
// box. It records the box's title, text, buttons and icon, then clicks Ok.
void TestSerialLink::boxErrRs232() {
    QString title, text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    MostraErrRs232(nullptr, TestoFrameTroppoLungo());
    QCOMPARE(title, QStringLiteral("Err Rs232"));
    QCOMPARE(text, QStringLiteral("Auto sts: 1\nFrame più lungo di 106 byte: scartato"));
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(icon, QMessageBox::NoIcon);
}

// A full application object is created here, which the message-box test needs to show a modal box.
QTEST_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
