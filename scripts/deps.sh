#!/usr/bin/env bash
# Installs what building, running and testing need (Debian 12). Safe to run again.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev qt6-serialport-dev libbenchmark-dev
          xvfb x11-utils x11-xserver-utils xauth xdotool imagemagick cups printer-driver-cups-pdf ghostscript poppler-utils
          fonts-liberation fuse3 libfuse3-dev pkg-config)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q "${missing[@]}"
fi
