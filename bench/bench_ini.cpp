// Loading the 160 MCTC texts against one plain read and parse of the same file: the loader must stay
// within a small multiple of the latter (re-reading the file per key would cost about 160 times).
#include "base/ini.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "baseline.h"

#include <benchmark/benchmark.h>

namespace {

struct LanguageFile {
    QTemporaryDir dir;
    QString path;
    LanguageFile() {
        path = dir.filePath("lingueMCTC.ini");
        ScriviFileLingua(path);
    }
};

LanguageFile& file() {
    static LanguageFile f;
    return f;
}

void BM_ReadAndParseOnce(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndParseOnce(file().path));
}
BENCHMARK(BM_ReadAndParseOnce);

void BM_CaricaLingua(benchmark::State& state) {
    QStringList arr;
    for (auto _ : state) {
        CaricaLingua(file().path, QStringLiteral("DE"), 159, arr);
        benchmark::DoNotOptimize(arr);
    }
}
BENCHMARK(BM_CaricaLingua);

void BM_LeggiIniPerKey(benchmark::State& state) {
    QString v;
    for (auto _ : state) {
        for (int i = 0; i <= 159; ++i)
            LeggiIni(file().path, QStringLiteral("DE"), Format000(i), v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_LeggiIniPerKey);

} // namespace

BENCHMARK_MAIN();
