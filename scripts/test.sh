#!/bin/bash
# Installs what is missing, builds everything and runs every test:
# the native engine tests under AddressSanitizer and UBSan, then the Windows
# programs' cross-process tests under Wine on a private Xvfb display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/native -G Ninja -DQENTA_SANITIZE=ON -DQENTA_BENCHMARKS=ON >/dev/null
ninja -C build/native
native_status=0
(cd build/native && ctest --output-on-failure -j "$jobs") || native_status=$?

cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/win
wine_status=0
if [[ -x tests/wine/run-tests.sh ]]; then
    tests/wine/run-tests.sh "$root/build/win" || wine_status=$?
fi

if ((native_status || wine_status)); then
    echo "test.sh: native tests exit $native_status, Wine tests exit $wine_status" >&2
    exit 1
fi
