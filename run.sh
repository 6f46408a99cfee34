#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lampavista from its program folder. When no instrument is
# attached (LAMPAVISTA_COM1 unset), the instrument simulator stands in on serial port 1.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build
program=build/program
if [ -z "${LAMPAVISTA_COM1:-}" ] && [ -x build/tools/lampavista-sim ]; then
    link=$(mktemp -u /tmp/lampavista-sim.XXXXXX)
    build/tools/lampavista-sim --link "$link" >/tmp/lampavista-sim.log 2>&1 &
    sim=$!
    trap 'kill $sim 2>/dev/null || true; rm -f "$link"' EXIT
    for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
    export LAMPAVISTA_COM1=$link
fi
"$program/lampavista"
