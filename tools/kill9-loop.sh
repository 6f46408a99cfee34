#!/usr/bin/env bash
# Kills a settings and results writer with SIGKILL at random moments, many times, and checks after each
# kill that both files are whole (never torn: the last line of each is complete and its values agree)
# and, after one more write, that no temporary file is left. Not part of CI: it takes a while.
#   tools/kill9-loop.sh [build dir] [tries]
set -euo pipefail
build=${1:-build}
tries=${2:-600}
tool="$build/tools/lampavista-writeloop"
[ -x "$tool" ] || { echo "build $tool first (cmake --build $build --target lampavista-writeloop)"; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
torn=0; left=0; after=0
for i in $(seq "$tries"); do
    "$tool" "$dir" & pid=$!
    sleep "0.0$((RANDOM % 50))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -f "$dir/lampavista.ini" ]; then
        value=$(sed -n 's/^Valore=\(.*\)\r$/\1/p' "$dir/lampavista.ini")
        tail -c 2 "$dir/lampavista.ini" | od -c | grep -q '\\r  \\n' && [ -n "$value" ] || { echo "torn settings file at try $i"; torn=$((torn + 1)); }
    fi
    if [ -f "$dir/24031501.far" ]; then
        lines=$(grep -c $'\r$' "$dir/24031501.far" || true)
        grep -q '^Fine=' "$dir/24031501.far" && [ "$lines" -eq 32 ] || { echo "torn results file at try $i"; torn=$((torn + 1)); }
    fi
    n=$(find "$dir" -name '.*.tmp' | wc -l)
    left=$((left + n))
    "$tool" "$dir" --once
    n=$(find "$dir" -name '.*.tmp' | wc -l)
    after=$((after + n))
done
echo "$tries kills: $torn torn files, $left temporary files left by the kills, $after left after the next write"
[ "$torn" -eq 0 ] && [ "$after" -eq 0 ]
