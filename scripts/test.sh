#!/bin/bash
# Installs what is missing, builds everything and runs every test: the native tests
# under AddressSanitizer and UBSan, built by GCC and again by clang, then the Windows
# programs' cross-process tests under Wine on a private Xvfb display, and last
# scripts/run.sh as a new user starts it, with a display and without, closed by a
# click on the controller's close box. The last line gives the time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

stages=()
run_start=$SECONDS
# stage NAME COMMAND...: runs COMMAND and notes how long it took.
stage() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    stages+=("$name $(clock $((SECONDS - start)))")
    return $status
}
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
report_stages() {
    echo "test.sh: stage times (m:ss): $(printf '%s, ' "${stages[@]}")total $(clock $((SECONDS - run_start)))"
}
trap report_stages EXIT

stage packages scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/native -G Ninja -DQENTA_SANITIZE=ON -DQENTA_BENCHMARKS=ON >/dev/null
stage "GCC build" ninja -C build/native
native_status=0
stage "GCC tests" ctest --test-dir build/native --output-on-failure -j "$jobs" || native_status=$?

# The same tests built by clang: its UBSan checks what GCC's does not (pointer
# arithmetic from null), and it evaluates a call's arguments in another order.
cmake -S . -B build/native-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQENTA_SANITIZE=ON \
    -DQENTA_BENCHMARKS=OFF >/dev/null
stage "clang build" ninja -C build/native-clang
clang_status=0
stage "clang tests" ctest --test-dir build/native-clang --output-on-failure -j "$jobs" || clang_status=$?

cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
stage "MinGW build" ninja -C build/win
wine_status=0
if [[ -x tests/wine/run-tests.sh ]]; then
    stage "Wine tests" tests/wine/run-tests.sh "$root/build/win" || wine_status=$?
fi

# On the MinGW build above: run.sh's own build is then a no-op.
smoke_status=0
stage "run.sh smoke" tests/smoke/run-smoke.sh || smoke_status=$?

if ((native_status || clang_status || wine_status || smoke_status)); then
    echo "test.sh: native tests exit $native_status (GCC), $clang_status (clang), Wine tests exit $wine_status," \
        "run.sh smoke test exit $smoke_status" >&2
    exit 1
fi
