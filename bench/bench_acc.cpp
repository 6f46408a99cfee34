// Validating one acceptance file through all three checks (template comparison and line syntax, field
// rules, visual checks) against one plain read and parse of the same file: the goal is at most 5 times.
#include "base/campo.h"
#include "base/ini.h"
#include "mctc/accChecks.h"
#include "mctc/fieldRules.h"
#include "mctc/visualChecks.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "baseline.h"

#include <benchmark/benchmark.h>

namespace {

struct Files {
    QTemporaryDir dir;
    QString modello;
    QString acc;
    Files() {
        modello = dir.filePath("ModelloAcc.acc");
        acc = dir.filePath("24031501.acc");
        QFile::copy(QStringLiteral(LAMPAVISTA_SOURCE_DIR "/dati/ModelloAcc.acc"), modello);
        QFile::copy(QStringLiteral(LAMPAVISTA_SOURCE_DIR "/tests/fixtures/24031501.acc"), acc);
    }
};

Files& files() {
    static Files f;
    return f;
}

void BM_ReadAndParseOnce(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndParseOnce(files().acc));
}
BENCHMARK(BM_ReadAndParseOnce);

// For comparison: the one-pass INI snapshot that the field rules and the visual checks each build.
void BM_IniSnapshot(benchmark::State& state) {
    for (auto _ : state) {
        IniSnapshot ini(files().acc);
        benchmark::DoNotOptimize(ini);
    }
}
BENCHMARK(BM_IniSnapshot);

void BM_ValidateThreeChecks(benchmark::State& state) {
    QVector<ErroreAcc> erroriModello, erroriSintassi;
    QVector<tCampo> campi;
    QStringList messaggi, visivo;
    QList<int> rosse;
    for (auto _ : state) {
        int errori = ConfrontaConModello(files().modello, files().acc, erroriModello);
        errori += ControllaSintassiMctc(files().acc, erroriSintassi);
        InitCampi(campi, kLastAcceptanceRow);
        fillAcceptanceRows(campi, files().acc);
        loadRowValues(campi, kLastAcceptanceRow, IniSnapshot(files().acc, kAcceptanceRules), {});
        errori += ControllaDati(campi, messaggi, rosse);
        errori += VerificaControlloVisivo(files().acc, visivo);
        if (errori != -2)
            state.SkipWithError("the sample file should pass every check");
        benchmark::DoNotOptimize(errori);
    }
}
BENCHMARK(BM_ValidateThreeChecks);

} // namespace

BENCHMARK_MAIN();
