#!/bin/bash
# Installs what is missing, builds everything and runs every test: the shared start of
# a private virtual display (tests/scripts); the native tests under AddressSanitizer and
# UBSan, built by GCC with the engine's test-build checks and by clang without them, as
# the engine ships (the side geometry's engine tests only); the Windows programs'
# cross-process tests under Wine on a private Xvfb display; and scripts/run.sh as a new
# user starts it, with a display and without, closed by a click on the controller's
# close box.
#
# After the packages and the renderer of the whole-system tests' photographs, three
# lanes run side by side, each a chain of stages:
#   wine    the virtual display's start, the MinGW build, the Wine tests, the run.sh
#           smoke test;
#   gcc     the GCC build and its tests;
#   clang   the clang build and its tests.
# The Wine lane runs at a higher priority than the native ones: the Wine tests mostly
# wait for programs and screens, and the native work takes the time they leave but
# gives way when they need it. So no core waits for a stage's last job while there is
# other work to do.
# Each lane's output goes to build/test-logs/LANE.log, shown when all have ended.
#
# Every stage runs: one that fails, or cannot run, fails the run, and the last lines
# name it. The last line gives each stage's time; the lanes' stages overlap.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
logs=$root/build/test-logs

run_start=$SECONDS
times=()  # "NAME m:ss" of each stage run
failed=() # "NAME (why)" of each stage that failed or could not run
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
exec 3>&1 # the console, for the lanes' progress
lane=
# say TEXT: a line of progress, on the console too from a lane.
say() {
    echo "test.sh: $*"
    [[ -z $lane ]] || echo "test.sh: [$lane] $*" >&3
}

# stage NAME COMMAND...: runs COMMAND, notes its time, and its failure; returns its status.
stage() {
    local name=$1 start=$SECONDS status=0
    shift
    say "$name"
    "$@" || status=$?
    local took
    took=$(clock $((SECONDS - start)))
    times+=("$name $took")
    if ((status == 0)); then
        say "$name passed ($took)"
    else
        failed+=("$name (exit $status)")
        say "$name FAILED (exit $status, $took)"
    fi
    return $status
}
# not_run NAME WHY: a stage that cannot run fails the run.
not_run() { failed+=("$1 (not run: $2)"); }

# build DIR CMAKE_ARGS... [-- NINJA_ARGS...]: configures DIR and builds it.
build() {
    local dir=$1 args=()
    shift
    while (($#)) && [[ $1 != -- ]]; do
        args+=("$1")
        shift
    done
    (($# == 0)) || shift
    cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null && ninja -C "$dir" "$@"
}

jobs=$(nproc)
# GCC with the engine's checks: the tests that place the bound at each check run here.
gcc=(-DQENTA_SANITIZE=ON -DQENTA_ENGINE_CHECKS=ON -DQENTA_BENCHMARKS=ON)
# clang without them, the engine as it ships; its UBSan checks what GCC's does not
# (pointer arithmetic from null), and it evaluates a call's arguments in another order.
# It carries the side geometry's engine tests, not the rear one's, which GCC's build
# runs: each geometry's are half of a build's time (the tests of the rules in which
# the geometries differ, side by side, it keeps).
clang=(-DCMAKE_CXX_COMPILER=clang++ -DQENTA_SANITIZE=ON -DQENTA_ENGINE_CHECKS=OFF -DQENTA_BENCHMARKS=OFF
    -DQENTA_ENGINE_TEST_GEOMETRIES=side)
win=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release)

# The Wine lane above the native ones, which keep the priority of the machine's other
# work (as root; otherwise all alike).
wine_lane() {
    renice -n -5 -p "$BASHPID" >/dev/null 2>&1 || echo "test.sh: the Wine lane keeps the native lanes' priority"
    stage "virtual display" tests/scripts/virtual-display-test.sh || true
    # run.sh's own build is then a no-op.
    if stage "MinGW build" build build/win "${win[@]}" -- -j "$jobs"; then
        if ((render_built)); then
            stage "Wine tests" tests/wine/run-tests.sh "$root/build/win" || true
        else
            not_run "Wine tests" "the render_load build failed"
        fi
        stage "run.sh smoke" tests/smoke/run-smoke.sh || true
    else
        not_run "Wine tests" "the MinGW build failed"
        not_run "run.sh smoke" "the MinGW build failed"
    fi
}
gcc_lane() {
    if stage "GCC build" build build/native "${gcc[@]}" -- -j "$jobs"; then
        stage "GCC tests" ctest --test-dir build/native --output-on-failure -j "$jobs" || true
    else
        not_run "GCC tests" "the GCC build failed"
    fi
}
clang_lane() {
    if stage "clang build" build build/native-clang "${clang[@]}" -- -j "$jobs"; then
        stage "clang tests" ctest --test-dir build/native-clang --output-on-failure -j "$jobs" || true
    else
        not_run "clang tests" "the clang build failed"
    fi
}

lanes=(wine gcc clang)
declare -A lane_pid=()
report() {
    local name
    for name in "${!lane_pid[@]}"; do
        # Interrupted: the lane's process group, whose runners stop what they started.
        kill -TERM -- "-${lane_pid[$name]}" 2>/dev/null || true
        wait "${lane_pid[$name]}" 2>/dev/null || true
    done
    echo "test.sh: stage times (m:ss): $(printf '%s, ' "${times[@]}")total $(clock $((SECONDS - run_start)))"
}
trap report EXIT
trap 'exit 130' INT TERM

stage packages scripts/install-deps.sh || exit 1
# The renderer of the whole-system tests' photographs, from the GCC build, before that
# build runs in its own lane.
render_built=0
stage "render_load build" build build/native "${gcc[@]}" -- -j "$jobs" render_load && render_built=1

mkdir -p "$logs"
for name in "${lanes[@]}"; do
    rm -f "$logs/$name.log" "$logs/$name.result"
    # A process group of its own (job control), ended as one on an interrupt.
    set -m
    (
        lane=$name times=() failed=()
        "${lane}_lane"
        {
            ((${#times[@]} == 0)) || printf 'time %s\n' "${times[@]}"
            ((${#failed[@]} == 0)) || printf 'failed %s\n' "${failed[@]}"
        } >"$logs/$lane.result"
    ) >"$logs/$name.log" 2>&1 </dev/null &
    lane_pid[$name]=$!
    set +m
done
echo "test.sh: lanes ${!lane_pid[*]} running; their output: $logs/LANE.log"

for name in "${lanes[@]}"; do
    [[ -n ${lane_pid[$name]:-} ]] || continue
    wait "${lane_pid[$name]}" || true
    unset "lane_pid[$name]"
done
for name in "${lanes[@]}"; do
    [[ -f $logs/$name.log ]] || continue
    echo "==== test.sh: the $name lane ($logs/$name.log)"
    cat "$logs/$name.log"
    if [[ -f $logs/$name.result ]]; then
        while read -r kind entry; do
            if [[ $kind == time ]]; then times+=("$entry"); else failed+=("$entry"); fi
        done <"$logs/$name.result"
    else
        failed+=("the $name lane (ended before it reported)")
    fi
done

if ((${#failed[@]})); then
    echo "test.sh: FAILED: $(printf '%s; ' "${failed[@]}")" >&2
    exit 1
fi
echo "test.sh: every stage passed"
