// lampavista-sim: stands in for the headlamp tester on a pseudo-terminal. See Simulatore::uso().
#include "simulator.h"

#include "testrun/frames.h"
#include "testrun/receiver.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The link path, kept where the signal handler can reach it without allocating.
char g_linkPath[4096] = {0};

// Creates a pseudo-terminal pair and bridges its master side to a Simulatore. Incoming bytes are
// assembled into frames by a FrameReceiver, and each complete frame goes to Simulatore::rispondi.
// The writes and flood bytes it returns are queued and pumped out only as fast as the master
// accepts them. Control lines on standard input reach Simulatore::applica in the same event loop.
// The optional symlink path lives in a fixed global buffer, so normal exit, close() and the signal
// handler can all remove it. Closing the line quits the application.
void RemoveLink() {
    if (g_linkPath[0] != '\0')
        ::unlink(g_linkPath);
}

// Calls only unlink and _Exit, both async-signal-safe, and skips Qt teardown; the exit status is 0
// whatever the signal.
void OnSignal(int) {
    RemoveLink();
    std::_Exit(0);
}

// The lambdas connected in open() capture this, so a Line must outlive the event loop, as main's
// stack object does.
class Line {
public:
    Line(Simulatore& sim, std::FILE* log) : sim_(sim), log_(log) {}

    // Returns false on any failure, and main then exits with 1.
    bool open(const QString& link) {
        char name[256] = {0};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
            std::fprintf(stderr, "lampavista-sim: openpty: %s\n", std::strerror(errno));
            return false;
        }
        // Raw from the start: an echoing slave would send the replies straight back to us. The slave
        // stays open here so that the master survives the program closing and reopening the port.
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        device_ = QString::fromLocal8Bit(name);

        if (!link.isEmpty()) {
            const QByteArray path = link.toLocal8Bit();
            // The test is >= because memcpy also copies the terminator: a 4095-byte path plus its
            // NUL fills the buffer exactly.
            if (size_t(path.size()) >= sizeof g_linkPath) {
                std::fprintf(stderr, "lampavista-sim: link path too long\n");
                return false;
            }
            ::unlink(path.constData());
            if (::symlink(name, path.constData()) != 0) {
                std::fprintf(stderr, "lampavista-sim: symlink %s: %s\n", path.constData(),
                             std::strerror(errno));
                return false;
            }
            // Recorded only after the symlink exists, so RemoveLink never acts on a path this run
            // failed to create.
            std::memcpy(g_linkPath, path.constData(), size_t(path.size()) + 1);
        }
        notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, qApp);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] { onReadable(); });
        // Writes wait for room on the line: a program that reads slowly (or not at all) holds the
        // instrument back as a real line would, and a flood goes out as fast as it is read.
        writable_ = new QSocketNotifier(master_, QSocketNotifier::Write, qApp);
        // Enabled only while pump has bytes the master refused; left on otherwise, a writable
        // master would fire without pause.
        writable_->setEnabled(false);
        QObject::connect(writable_, &QSocketNotifier::activated, [this] { pump(); });
        return true;
    }

    QString device() const { return device_; }

    void log(const QString& line) {
        std::fprintf(log_, "%s\n", line.toLocal8Bit().constData());
        std::fflush(log_);
    }

    // A second call returns at once because master_ is -1. The queue and flood state are cleared
    // so that a pending trickle timer finds nothing to write; pump's loop also stops on master_ <
    // 0.
    void close() {
        if (master_ < 0)
            return;
        notifier_->setEnabled(false);
        writable_->setEnabled(false);
        out_.clear();
        floodLeft_ = 0;
        flooding_ = false;
        ::close(master_);
        ::close(slave_);
        master_ = slave_ = -1;
        RemoveLink();
        log(QStringLiteral("# line closed"));
        QCoreApplication::quit();
    }

    // "silence 3" splits at the first space into name "silence" and value "3"; "close" has no
    // space and gets an empty value. Errors are logged, not fatal.
    void control(const QString& text) {
        const QString line = text.trimmed();
        if (line.isEmpty())
            return;
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString name = space < 0 ? line : line.left(space);
        const QString value = space < 0 ? QString() : line.mid(space + 1);
        const QString error = sim_.applica(name, value);
        if (!error.isEmpty()) {
            log(QStringLiteral("# error %1: %2").arg(line, error));
            return;
        }
        log(QStringLiteral("# ok %1").arg(line));
        if (sim_.chiusuraRichiesta())
            close();
    }

private:
    // EAGAIN and EINTR wait for the next notification; end of file or any other error turns
    // reading off for good.
    void onReadable() {
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0) {
            log(QStringLiteral("# read failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
            notifier_->setEnabled(false);
            return;
        }
        // The master_ test stops the rest of the buffer once a frame has made onFrame close the
        // line.
        for (ssize_t i = 0; i < n && master_ >= 0; ++i) {
            switch (receiver_.RiceviByte(quint8(buf[i]))) {
            case FrameReceiver::Evento::Completo:
                onFrame(FrameCompleto(receiver_.mRxBuf()).toByteArray());
                break;
            case FrameReceiver::Evento::TroppoLungo:
                log(QStringLiteral("# overlong frame dropped: RX %1").arg(HexStringa(receiver_.mRxBuf())));
                break;
            default:
                break;
            }
        }
    }

    // While a flood is under way, frames are logged but rispondi is not called, so counters such
    // as silence and close-after do not advance.
    void onFrame(const QByteArray& frame) {
        log(QStringLiteral("RX ") + HexStringa(frame));
        if (flooding_) {
            log(QStringLiteral("# flooding, no reply"));
            return;
        }
        const Simulatore::Azione a = sim_.rispondi(frame);
        for (const QString& note : a.note)
            log(note);
        if (a.chiudi) {
            close();
            return;
        }
        for (const QByteArray& bytes : a.scritture) {
            log(QStringLiteral("TX ") + HexStringa(bytes));
            out_.append(bytes);
        }
        // The flood follows the reply: pump generates flood chunks only once out_ is empty.
        if (a.diluvio > 0) {
            log(QStringLiteral("# flood of %1 bytes").arg(a.diluvio));
            floodLeft_ = a.diluvio;
            flooding_ = true;
        }
        pump();
    }

    // Writes what is queued, as much as the line takes now; the rest when it has room again.
    void pump() {
        // Each pass refills out_ from the flood when the queue is empty and writes one slice.
        while (master_ >= 0) {
            if (out_.isEmpty() && floodLeft_ > 0)
                out_ = floodChunk();
            if (out_.isEmpty())
                break;
            const int trickle = sim_.aGoccia();
            // Flood bytes ignore trickle. With trickle 4, a 10-byte reply goes out as 4, 4 and 2
            // bytes, 1 ms apart.
            const bool aGoccia = trickle > 0 && !flooding_;
            const qsizetype n = aGoccia ? qMin<qsizetype>(trickle, out_.size()) : out_.size();
            const ssize_t w = ::write(master_, out_.constData(), size_t(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0 && errno != EAGAIN) {
                log(QStringLiteral("# write failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
                out_.clear();
                floodLeft_ = 0;
                flooding_ = false;
                break;
            }
            if (w > 0)
                out_.remove(0, w);
            // The flood is reported done only after its last generated chunk has been fully
            // written.
            if (w > 0 && out_.isEmpty() && floodLeft_ == 0 && flooding_) {
                flooding_ = false;
                log(QStringLiteral("# flood done"));
            }
            // EAGAIN or a zero-byte write: wait for the writable notifier instead of spinning.
            if (w <= 0) {
                writable_->setEnabled(true);
                return;
            }
            // Between trickle slices the writable notifier is off, so only the timer resumes
            // writing.
            if (aGoccia && !out_.isEmpty()) {
                writable_->setEnabled(false);
                QTimer::singleShot(1, qApp, [this] { pump(); });
                return;
            }
        }
        if (writable_)
            writable_->setEnabled(false);
    }

    // Chunks hold at most 65536 bytes: a 100000-byte flood goes out as 65536, then 34464.
    QByteArray floodChunk() {
        const qint64 n = qMin<qint64>(floodLeft_, 65536);
        QByteArray chunk(n, Qt::Uninitialized);
        for (char& b : chunk)
            b = char(random_.bounded(256));
        floodLeft_ -= n;
        return chunk;
    }

    Simulatore& sim_;
    std::FILE* log_;
    int master_ = -1;
    int slave_ = -1;
    QString device_;
    QSocketNotifier* notifier_ = nullptr;
    QSocketNotifier* writable_ = nullptr;
    FrameReceiver receiver_;
    QByteArray out_;
    // Bytes not yet generated; flooding_ stays true until they are generated and written.
    qint64 floodLeft_ = 0;
    bool flooding_ = false;
    // The same flood on every run.
    QRandomGenerator random_{20241214};
};

} // namespace

int main(int argc, char** argv) {
    // The simulator ends with whatever started it (a test, run.sh): an orphan would hold the pseudo-terminal
    // and the starter's output pipe open after a crash.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    Simulatore sim;
    QString link, logFile;

    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Every argument must be an option; the next argument is taken as its value even if it
        // starts with "--".
        if (!arg.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "lampavista-sim: unexpected argument %s\n%s", qPrintable(arg),
                         qPrintable(Simulatore::uso()));
            return 2;
        }
        const QString name = arg.mid(2);
        if (name == QLatin1String("help")) {
            std::fputs(qPrintable(Simulatore::uso()), stdout);
            return 0;
        }
        // applica would accept it, but closeNow_ is consulted only after control lines, so as an
        // option it would do nothing.
        if (name == QLatin1String("close")) {
            std::fprintf(stderr, "lampavista-sim: --close is a control line; use --close-after N\n");
            return 2;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "lampavista-sim: %s wants a value\n", qPrintable(arg));
            return 2;
        }
        const QString value = args[++i];
        if (name == QLatin1String("link")) {
            link = value;
        } else if (name == QLatin1String("log")) {
            logFile = value;
        } else if (const QString error = sim.applica(name, value); !error.isEmpty()) {
            std::fprintf(stderr, "lampavista-sim: %s\n%s", qPrintable(error), qPrintable(Simulatore::uso()));
            return 2;
        }
    }

    std::FILE* log = stdout;
    if (!logFile.isEmpty()) {
        log = std::fopen(logFile.toLocal8Bit().constData(), "w");
        if (!log) {
            std::fprintf(stderr, "lampavista-sim: %s: %s\n", qPrintable(logFile), std::strerror(errno));
            return 1;
        }
    }

    // The handlers are installed before open(), so a signal after the symlink exists still removes
    // it.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGHUP, OnSignal);
    // Ignored so that writing to a closed pipe fails with an error instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    Line line(sim, log);
    if (!line.open(link))
        return 1;
    // The device path is always the first line on standard output, even when the log shares it.
    std::printf("%s\n", line.device().toLocal8Bit().constData());
    std::fflush(stdout);

    // Control lines on standard input, applied in arrival order with the frames.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[1024];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // End of file or a hard error turns control input off; the simulator keeps serving the
        // line.
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR))
                input.setEnabled(false);
            return;
        }
        pending.append(buf, n);
        qsizetype nl;
        // A partial line waits in pending for its newline; text after the last newline is never
        // applied.
        while ((nl = pending.indexOf('\n')) >= 0) {
            line.control(QString::fromLocal8Bit(pending.left(nl)));
            pending.remove(0, nl + 1);
        }
    });

    const int rc = app.exec();
    // Reached after close() or any other quit; the link goes too.
    RemoveLink();
    return rc;
}
