// The report of a hostile booking, from the operator's pick to the message box on screen.
// - Judge: the four checks and the text the operator is shown, over bookings built from the shipped
//   template: one line of 40 000 "x" followed by 1 000 "=" (43 KB: 1 000 keys longer than any text a
//   diagnostic keeps), the same line grown to the size limit (kMaxFileAcc), a line of keys each longer
//   than the last up to the longest text kept, and binary junk up to the size limit.
// - Pick: the inbox's own selection handler on the same file, the report box closed as soon as it is
//   shown: loading the fields, the checks, the text and laying out the box.
// The goal for every booking up to the size limit: well under a second and a few megabytes beyond what
// the complete diagnostic lists hold. Each run prints its peak memory growth (the resident set's
// high-water mark, reset before the run), the lists' size and the length of the text shown; the summary
// after the runs checks the picks against the goal.
#include "base/campo.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/state.h"
#include "mctc/acceptanceVerdict.h"
#include "mctc/fieldRules.h"
#include "mctc/frmMctcO.h"
#include "widgets/frmMsg.h"
#include "windowBench.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>

namespace {

const QString kTemplate = QStringLiteral(LAMPAVISTA_SOURCE_DIR "/dati/ModelloAcc.acc");

QByteArray TemplateBytes() {
    QFile f(kTemplate);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The template's sections and keys, then one more line in its last section.
QByteArray WithLine(const QByteArray& line) {
    return TemplateBytes() + "\r\n" + line + "\r\n";
}

QByteArray Hostile43K() {
    return WithLine(QByteArray(40000, 'x') + QByteArray(1000, '='));
}

QByteArray HostileAtLimit() {
    const qsizetype room = kMaxFileAcc - TemplateBytes().size() - 4;
    return WithLine(QByteArray(room - 1000, 'x') + QByteArray(1000, '='));
}

// A line with an "=" every 32 characters: 1 024 keys, each a prefix of the line 32 characters longer
// than the last, up to the longest text a diagnostic keeps.
QByteArray GrowingKeys() {
    return WithLine((QByteArray(31, 'x') + '=').repeated(1024));
}

QByteArray BinaryJunk() {
    QByteArray b(kMaxFileAcc, Qt::Uninitialized);
    QRandomGenerator gen(20240315);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

struct Booking {
    const char* name;
    QByteArray (*make)();
};
const Booking kBookings[] = {{"hostile 43 KB", Hostile43K},
                             {"hostile at the size limit", HostileAtLimit},
                             {"growing keys", GrowingKeys},
                             {"binary junk", BinaryJunk}};

struct Folder {
    QTemporaryDir dir;
    QString folder;
    Folder() {
        folder = dir.path() + QStringLiteral("/DIR_FAR/");
        QDir().mkpath(folder);
        Stato& s = stato();
        s.FileLingueMctc = QStringLiteral(LAMPAVISTA_SOURCE_DIR "/program/lingueMCTC.ini");
        s.LinguaSel = QStringLiteral("IT");
        CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);
        s.gCartellaAcc = folder;
        s.gModelloAcc = kTemplate;
        s.gControlloVisivo = true;
    }
    // The only booking in the folder.
    QString put(const Booking& b) {
        for (const QString& old : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + old);
        const QString path = folder + QStringLiteral("24031501.acc");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(b.make());
        return path;
    }
};

Folder& TheFolder() {
    static Folder f;
    return f;
}

// The resident set's peak, reset: what a run adds to it is its own peak use.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}
long ResetPeak() {
    malloc_trim(0); // what earlier runs freed is not counted as this run's
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb("VmRSS:");
}
double PeakGrowthMb(long startKb) {
    return double(StatusKb("VmHWM:") - startKb) / 1024.0;
}

// What the complete diagnostic lists hold: each text once, however many diagnostics share it.
double ListsMb(const QVector<ErroreAcc>& templateFaults, const QVector<ErroreAcc>& syntaxFaults) {
    QSet<const void*> seen;
    qsizetype bytes = 0;
    for (const QVector<ErroreAcc>* list : {&templateFaults, &syntaxFaults})
        for (const ErroreAcc& e : *list)
            if (!seen.contains(e.Testo.constData())) {
                seen.insert(e.Testo.constData());
                bytes += e.Testo.size() * qsizetype(sizeof(QChar));
            }
    return double(bytes) / (1024.0 * 1024.0);
}

void BM_Judge(benchmark::State& state) {
    const Booking& b = kBookings[state.range(0)];
    state.SetLabel(b.name);
    const QString file = TheFolder().put(b);
    QVector<tCampo> rows;
    InitCampi(rows, kLastAcceptanceRow);
    fillAcceptanceRows(rows, file);
    loadRowValues(rows, kLastAcceptanceRow, IniSnapshot(file, kAcceptanceRules), {});
    const long start = ResetPeak();
    qsizetype shown = 0, faults = 0;
    for (auto _ : state) {
        const AcceptanceVerdict v = judgeAcceptanceFile(kTemplate, file, rows, true);
        shown = v.text.size();
        faults =
            v.templateFaults.size() + v.syntaxFaults.size() + v.dataMessages.size() + v.visualFailures.size();
    }
    state.counters["peak_mb"] = PeakGrowthMb(start);
    state.counters["shown_chars"] = double(shown);
    state.counters["faults"] = double(faults);
}
BENCHMARK(BM_Judge)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Pick(benchmark::State& state) {
    const Booking& b = kBookings[state.range(0)];
    state.SetLabel(b.name);
    TheFolder().put(b);
    frmMctcO window;
    window.show();
    window.tmrLst->stop();
    window.tmrLst_Timer(); // lists the booking
    window.lstAuto->setCurrentRow(0);
    const long start = ResetPeak();
    qsizetype shown = 0;
    for (auto _ : state) {
        // The box is closed as soon as it is up; it has been laid out by then.
        QTimer::singleShot(0, [&] {
            if (frmMsg* box = frmMsg::Corrente()) {
                shown = box->Messaggio.size();
                box->accept();
            }
        });
        window.lstAuto_Click();
    }
    state.counters["peak_mb"] = PeakGrowthMb(start);
    state.counters["lists_mb"] = ListsMb(window.gErroriModello, window.gErroriSintassi);
    state.counters["shown_chars"] = double(shown);
}
BENCHMARK(BM_Pick)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

constexpr double kMaxMs = 250.0;
// Beyond the complete diagnostic lists, which keep every fault with up to 32 767 characters of its text
// (up to 64 MB for 1 000 different long keys), and of which the last validation's and the new one's
// are both alive while the new one is made.
constexpr double kMaxPeakMb = 8.0;

// Checks every pick against the goal after the runs.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_name.function_name == "BM_Pick" && r.run_type == Run::RT_Iteration)
                picks_.push_back({r.report_label, r.GetAdjustedRealTime(),
                                  r.counters.at("peak_mb") - 2 * r.counters.at("lists_mb")});
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [label, ms, mb] : picks_)
            std::printf("pick, %-26s %8.1f ms (at most %.0f), %6.1f MB beyond the lists (at most %.0f) %s\n",
                        label.c_str(), ms, kMaxMs, mb, kMaxPeakMb,
                        ms <= kMaxMs && mb <= kMaxPeakMb ? "ok" : "TOO COSTLY");
    }

private:
    struct Pick {
        std::string label;
        double ms, mb;
    };
    std::vector<Pick> picks_;
};

} // namespace

int main(int argc, char** argv) {
    GoalReporter reporter;
    return RunWindowBenchmarks(argc, argv, &reporter);
}
