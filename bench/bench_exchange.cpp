// One measurement through the instrument window over a pseudo-terminal, against the instrument
// simulator answering the first status poll with "4": poll, status, read measurement, measurement.
//
// The exchange's own pacing is two ticks of 200 ms: each reply is judged on the first tick after it
// arrived, and the next command leaves on that tick. On top of that only the wire time of the 51 bytes
// may count (at 9600 baud, ten bits a byte; a pseudo-terminal delivers them faster still). The run fails
// when a measurement takes longer than the pacing plus 5 % plus the wire time: the program must add no
// waiting of its own.
#include "base/state.h"
#include "testrun/commSettings.h"
#include "testrun/frmComm.h"
#include "windowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr double kPassoMs = 2 * Exchange::kIntervalloAttesa;
constexpr int kByteSulFilo = 7 + 7 + 7 + 30;
constexpr double kFiloMs = kByteSulFilo * 10 * 1000.0 / 9600;

// The simulator on a pseudo-terminal, reached through a link path, for the whole run.
class Strumento {
public:
    Strumento() {
        link_ = dir_.filePath(QStringLiteral("com1"));
        QFile ini(dir_.filePath(QStringLiteral("lampavista.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n");
        ini.close();
        ImpostaPercorsi(dir_.path());
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start(QStringLiteral(LAMPAVISTA_SIM),
                    {QStringLiteral("--link"), link_, QStringLiteral("--status"), QStringLiteral("4"),
                     QStringLiteral("--log"), QStringLiteral("/dev/null")});
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(link_) && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        qputenv("LAMPAVISTA_COM1", link_.toLocal8Bit());
    }
    ~Strumento() {
        proc_.terminate();
        proc_.waitForFinished(5000);
    }
    bool pronto() const { return QFileInfo::exists(link_); }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    QString link_;
};

// Shows one instrument window and returns the time from its load (the first poll) to the end of the
// exchange, in milliseconds; -1 when it did not complete.
double UnaMisura() {
    auto* w = new frmComm;
    QPointer<frmComm> guard(w);
    QEventLoop loop;
    QElapsedTimer clock;
    short esito = ntfCommFallito;
    double ms = -1;
    QObject::connect(w, &frmComm::Notifica, &loop, [&](short& codice, const QVariant&) {
        esito = codice;
        loop.quit();
    });
    QTimer guasto;
    guasto.setSingleShot(true);
    QObject::connect(&guasto, &QTimer::timeout, &loop, &QEventLoop::quit);
    clock.start();
    w->show();
    QObject::connect(w->exchange(), &Exchange::terminato, &loop, [&](short codice) {
        ms = clock.nsecsElapsed() / 1e6;
        esito = codice;
        // The 2000 ms of the completion text are not part of the measurement.
        w->close();
    });
    guasto.start(10000);
    loop.exec();
    delete guard;
    return esito == ntfCommOk ? ms : -1;
}

void BM_MisuraSuPty(benchmark::State& state) {
    static Strumento strumento;
    if (!strumento.pronto()) {
        state.SkipWithError("the instrument simulator did not start");
        return;
    }
    double peggiore = 0;
    for (auto _ : state) {
        const double ms = UnaMisura();
        if (ms < 0) {
            state.SkipWithError("the measurement did not complete");
            return;
        }
        peggiore = std::max(peggiore, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["pacing_ms"] = kPassoMs;
    state.counters["wire_ms"] = kFiloMs;
    state.counters["worst_ms"] = peggiore;
    state.counters["worst_over_pacing"] = peggiore / kPassoMs;
    const double limite = kPassoMs * 1.05 + kFiloMs;
    if (peggiore > limite)
        state.SkipWithError("a measurement took longer than the pacing + 5 % + wire time");
}
BENCHMARK(BM_MisuraSuPty)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
