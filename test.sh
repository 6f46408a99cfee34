#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (a display server is started for the
# end-to-end tests). Extra arguments go to cmake, e.g. ./test.sh -DLAMPAVISTA_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=${LAMPAVISTA_BUILD_DIR:-build}
scripts/build.sh "$build" "$@"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 90 120); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=":$n"; break; }
    done
    # -noreset: without it the server resets whenever its last client leaves, and a program starting
    # in that moment finds no display to connect to.
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null || true' EXIT

cd "$build"
ctest --output-on-failure -j"$(nproc)"
