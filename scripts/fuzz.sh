#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (seconds, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DLAMPAVISTA_FUZZ=ON -DLAMPAVISTA_TESTS=OFF -DLAMPAVISTA_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target $(sed -n 's/^lampavista_add_fuzzer(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)
export ASAN_OPTIONS=detect_leaks=0
for target in $(sed -n 's/^lampavista_add_fuzzer(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt); do
    corpus="$dir/corpus/$target"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/$target"
    [ -d "$seeds" ] || seeds=""
    echo "fuzzing $target for ${seconds}s"
    QT_QPA_PLATFORM=offscreen "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        "$corpus" $seeds 2>&1 | tail -n 3
done
