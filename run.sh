#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lampavista from its program folder. When no instrument is
# attached (LAMPAVISTA_COM1 unset), the instrument simulator stands in on serial port 1.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build
program=build/program
sim="" link="" prog=""
cleanup() {
    if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
    if [ -n "$link" ]; then rm -f "$link"; fi
}
trap cleanup EXIT
if [ -z "${LAMPAVISTA_COM1:-}" ] && [ -x build/tools/lampavista-sim ]; then
    link=$(mktemp -u /tmp/lampavista-sim.XXXXXX)
    build/tools/lampavista-sim --link "$link" >/tmp/lampavista-sim.log 2>&1 &
    sim=$!
    for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
    export LAMPAVISTA_COM1=$link
fi
# The program runs in the background so that ending this launcher (kill, a closed terminal, Ctrl+C) ends
# it too: bash runs a trap only once the foreground command has finished, and a program started with &
# ignores Ctrl+C. Each of these signals is passed on to the program as SIGTERM; once it has ended the
# launcher exits with 128 + the signal's number, and the EXIT trap stops the simulator.
stop() {
    if [ -n "$prog" ]; then kill -TERM "$prog" 2>/dev/null || true; wait "$prog" 2>/dev/null || true; fi
    exit $((128 + $1))
}
trap 'stop 1' HUP
trap 'stop 2' INT
trap 'stop 15' TERM
"$program/lampavista" &
prog=$!
status=0
wait "$prog" || status=$?
exit $status
