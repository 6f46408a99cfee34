// Building a data window's controls against captioning them: ImpostaEtichette re-reads the MCTC texts
// from a full language file (five languages of 160 texts) at every call, and that re-read must add at
// most half to the cost of CreaControlli over the same rows. Rows as the vehicle-data screen has them:
// fourteen text boxes, one check box, one row without a control.
#include "base/ini.h"
#include "base/state.h"
#include "widgets/fields.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "baseline.h"
#include "windowBench.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kUltima = 15;

struct LanguageFile {
    QTemporaryDir dir;
    LanguageFile() {
        const QString path = dir.filePath(QStringLiteral("lingueMCTC.ini"));
        ScriviFileLingua(path);
        stato().FileLingueMctc = path;
        stato().LinguaSel = QStringLiteral("DE"); // the last section: the whole file is read
    }
};

QVector<tCampo> Righe() {
    QVector<tCampo> campi;
    InitCampi(campi, kUltima);
    for (int r = 0; r < kUltima; ++r) {
        tCampo& c = campi[r];
        c.Tipo = r == 14 ? 4 : 1;
        c.Etichetta = short(40 + r);
        c.Sx = 2890;
        c.Alto = short(300 + 400 * r);
        c.EtSx = 140;
        c.EtAlto = c.Alto;
    }
    return campi;
}

struct Finestra {
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    Controlli* ctl = new Controlli(widget.get());
};

void BM_CreaControlli(benchmark::State& state) {
    for (auto _ : state) {
        QVector<tCampo> campi = Righe();
        auto f = std::make_unique<Finestra>();
        CreaControlli(campi, kUltima, *f->ctl);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreaControlli)->Unit(benchmark::kMicrosecond);

void BM_ImpostaEtichette(benchmark::State& state) {
    static LanguageFile file;
    QVector<tCampo> campi = Righe();
    Finestra f;
    CreaControlli(campi, kUltima, *f.ctl);
    for (auto _ : state)
        ImpostaEtichette(campi, kUltima, *f.ctl);
}
BENCHMARK(BM_ImpostaEtichette)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
