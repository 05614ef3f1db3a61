#!/bin/bash
# Installs what the build, the tests and the programs need on Debian 12 (run as root).
# Does nothing when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    googletest libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libjpeg-dev
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    wine64 wine xvfb xauth xdotool x11-utils imagemagick
    fonts-liberation fonts-dejavu-core fonts-wine fonts-wqy-zenhei fonts-arphic-gbsn00lp
)

missing=()
for p in "${packages[@]}"; do
    # Not a pipe into grep -q: under pipefail, a grep that stops at its match can end
    # dpkg-query by SIGPIPE and a package that is there would count as missing.
    if [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) != *"install ok installed"* ]]; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "install-deps: installing ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "install-deps: run as root to install packages" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
