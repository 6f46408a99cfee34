#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (a display server is started for the
# end-to-end tests). Extra arguments go to cmake, e.g. ./test.sh -DLAMPAVISTA_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=${LAMPAVISTA_BUILD_DIR:-build}
scripts/build.sh "$build" "$@"

xvfb_pid=""
xvfb_log=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_log" ]; then rm -f "$xvfb_log"; fi
}
trap cleanup EXIT
fail() { echo "test.sh: $*" >&2; exit 1; }
xvfb_failed() { # with the server's own last words, if any
    local said; said=$(tail -n 5 "$xvfb_log")
    fail "Xvfb on $display $1${said:+ (Xvfb: $said)}"
}
if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || fail "Xvfb not found: the end-to-end tests need an X display (scripts/deps.sh installs xvfb)"
    command -v xdpyinfo >/dev/null || fail "xdpyinfo not found: it tells when the display is up (scripts/deps.sh installs x11-utils)"
    display=""
    for n in $(seq 90 120); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=":$n"; break; }
    done
    [ -n "$display" ] || fail "no free X display number in :90 to :120 (each has a /tmp/.X<n>-lock or /tmp/.X11-unix/X<n>)"
    xvfb_log=$(mktemp /tmp/lampavista-xvfb.XXXXXX)
    # -noreset: without it the server resets whenever its last client leaves, and a program starting
    # in that moment finds no display to connect to.
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >"$xvfb_log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    # Without a display every end-to-end suite fails: stop here, at once if Xvfb has ended, or after 10 s
    # of it not answering.
    deadline=$((SECONDS + 10))
    until xdpyinfo >/dev/null 2>&1; do
        kill -0 "$xvfb_pid" 2>/dev/null || xvfb_failed "ended before it answered"
        [ $SECONDS -lt $deadline ] || xvfb_failed "did not answer within 10 s"
        sleep 0.1
    done
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)"
