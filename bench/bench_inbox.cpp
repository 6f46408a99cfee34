// The acceptance inbox over a folder of 5 000 acceptance files.
// - A poll tick that finds nothing changed must cost at most twice a bare listing of the folder with
//   the file times (readdir and one stat per entry, the least any change check can do).
// - A rebuild of the list (listing, then reading 5 000 plates) must cost at most three times reading
//   each file once.
// - Responsiveness: with the 5 000 files, one of them grown to 100 MB, no poll tick and no rebuild holds
//   the event loop longer than 100 ms. A zero-interval timer, which fires at every turn of the event
//   loop (nested turns included, where a click would be handled too), records the longest gap between
//   two of its turns while the window opens and its own timer polls, half of the ticks finding a file
//   rewritten and so rebuilding the list.
// The ratios and the longest gap are printed after the runs.
#include "base/ini.h"
#include "base/state.h"
#include "mctc/frmMctcO.h"
#include "windowBench.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kFiles = 5000;

struct AcceptanceFolder {
    QTemporaryDir dir;
    QString folder;
    AcceptanceFolder() {
        folder = dir.path() + QStringLiteral("/DIR_FAR/");
        QDir().mkpath(folder);
        QFile sample(QStringLiteral(LAMPAVISTA_SOURCE_DIR "/tests/fixtures/24031501.acc"));
        sample.open(QIODevice::ReadOnly);
        const QByteArray bytes = sample.readAll();
        for (int i = 0; i < kFiles; ++i) {
            QByteArray b = bytes;
            b.replace("Targa=AB123CD", "Targa=AB" + QByteArray::number(10000 + i));
            QFile f(folder + QString::number(30000000 + i) + QStringLiteral(".acc"));
            f.open(QIODevice::WriteOnly);
            f.write(b);
        }
        Stato& s = stato();
        s.FileLingueMctc = QStringLiteral(LAMPAVISTA_SOURCE_DIR "/program/lingueMCTC.ini");
        s.LinguaSel = QStringLiteral("IT");
        s.gCartellaAcc = folder;
        s.gModelloAcc = QStringLiteral(LAMPAVISTA_SOURCE_DIR "/dati/ModelloAcc.acc");
    }
};

AcceptanceFolder& Folder() {
    static AcceptanceFolder f;
    return f;
}

void BM_BareListingWithTimes(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(Folder().folder);
    for (auto _ : state) {
        DIR* d = opendir(path.constData());
        qint64 sum = 0;
        while (dirent* e = readdir(d)) {
            struct stat st {};
            if (fstatat(dirfd(d), e->d_name, &st, 0) == 0)
                sum += st.st_mtim.tv_nsec + st.st_atim.tv_sec;
        }
        closedir(d);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareListingWithTimes)->Unit(benchmark::kMillisecond);

void BM_PollTickUnchanged(benchmark::State& state) {
    Folder();
    frmMctcO window;
    window.tmrLst->stop();
    window.tmrLst_Timer(); // the first tick after load rebuilds
    for (auto _ : state)
        window.tmrLst_Timer();
    state.counters["rows"] = window.lstAuto->count();
}
BENCHMARK(BM_PollTickUnchanged)->Unit(benchmark::kMillisecond);

void BM_ReadEachFileOnce(benchmark::State& state) {
    const QString folder = Folder().folder;
    for (auto _ : state) {
        qint64 bytes = 0;
        for (int i = 0; i < kFiles; ++i) {
            QFile f(folder + QString::number(30000000 + i) + QStringLiteral(".acc"));
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadEachFileOnce)->Unit(benchmark::kMillisecond);

void BM_Rebuild(benchmark::State& state) {
    Folder();
    frmMctcO window;
    window.tmrLst->stop();
    for (auto _ : state) {
        window.mContaPrec = QStringLiteral("-1"); // as after load: the next tick rebuilds
        window.tmrLst_Timer();
    }
    state.counters["rows"] = window.lstAuto->count();
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

constexpr int kCicliPoll = 10;
constexpr double kMaxGapMs = 100.0;

void BM_LongestEventLoopGap(benchmark::State& state) {
    const QString folder = Folder().folder;
    const QString huge = folder + QString::number(30000000 + kFiles - 1) + QStringLiteral(".acc");
    const QString touched = folder + QString::number(30000000) + QStringLiteral(".acc");
    QFile hugeFile(huge);
    hugeFile.open(QIODevice::ReadWrite);
    const QByteArray original = hugeFile.readAll();
    hugeFile.resize(100LL * 1024 * 1024); // sparse
    hugeFile.close();

    double longest = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = -1;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0)
                longest = std::max(longest, double(now - last) / 1e6);
            last = now;
        });

        QEventLoop loop;
        std::unique_ptr<frmMctcO> window;
        int cycles = 0;
        QTimer::singleShot(0, [&] {
            // Opening lists and reads the plates: the event loop turns meanwhile too.
            window = std::make_unique<frmMctcO>();
            window->tmrLst->setInterval(20);
            QObject::connect(window->tmrLst, &QTimer::timeout, [&] {
                if (++cycles >= kCicliPoll) {
                    loop.quit();
                    return;
                }
                // Every other tick finds a file rewritten and rebuilds.
                if (cycles % 2 == 1) {
                    QFile f(touched);
                    f.open(QIODevice::ReadWrite);
                    f.setFileTime(QDateTime::currentDateTime().addSecs(cycles),
                                  QFileDevice::FileModificationTime);
                }
            });
        });
        clock.start();
        probe.start();
        loop.exec();
        probe.stop();
        rows = window ? window->lstAuto->count() : 0;
        window.reset();
    }
    hugeFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    hugeFile.write(original);
    state.counters["rows"] = rows;
    state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_LongestEventLoopGap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the real time per iteration of each run and prints the two ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Plain runs, or the medians when the runs are repeated.
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
            if (const auto gap = r.counters.find("longest_gap_ms"); gap != r.counters.end())
                gapMs_ = std::max(gapMs_, double(gap->second));
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("poll tick / bare listing", "BM_PollTickUnchanged", "BM_BareListingWithTimes", 2.0);
        Ratio("rebuild / reading each file", "BM_Rebuild", "BM_ReadEachFileOnce", 3.0);
        if (gapMs_ >= 0)
            std::printf("%-30s %5.1f ms (at most %.0f ms) %s\n", "longest event-loop gap", gapMs_, kMaxGapMs,
                        gapMs_ <= kMaxGapMs ? "ok" : "TOO LONG");
    }

private:
    void Ratio(const char* what, const std::string& a, const std::string& b, double limit) {
        if (!times_.count(a) || !times_.count(b))
            return;
        const double r = times_[a] / times_[b];
        std::printf("%-30s %5.2f (at most %.1f) %s\n", what, r, limit, r <= limit ? "ok" : "TOO SLOW");
    }
    std::map<std::string, double> times_;
    double gapMs_ = -1;
};

} // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return RunWindowBenchmarks(argc, argv, &reporter);
}
