#!/usr/bin/env bash
# Starts the system as a new user does, with scripts/run.sh, and closes it as its
# operator does, in two cases:
#   display      $DISPLAY names a display run.sh can reach (an Xvfb started here, of
#                another size than run.sh's own, so that its desktop size is seen);
#   no-display   $DISPLAY unset: run.sh starts a virtual display of its own.
#
#   tests/smoke/run-smoke.sh [CASE...]
#
# Uses the cross build run.sh builds into, build/win of this tree: built beforehand
# (scripts/test.sh's MinGW build), run.sh's own build is then a no-op. Once run.sh
# has started the controller, tests/wine/operator_close.exe, run in run.sh's prefix
# (build/run-prefix) on run.sh's display, waits for the controller and its four
# recognizers and finds the controller's close box, which this script clicks with
# the display's pointer (xdotool). A case passes when, after that, the controller and
# its recognizers end by themselves with exit code 0; operator_close.exe, which then
# stays 3 s more as a program still ending would, ends by itself too (run.sh waits for
# the programs of its prefix after a normal close, and ends them at once only after a
# failure); run.sh ends with status 0 and has said what it did; and nothing it started
# is left: no process of its prefix (a program or the Wine server) and, in the
# no-display case, not its Xvfb. Needs: wine (64-bit), xvfb, xdotool. Last line: "N passed, M failed"; the
# exit status is non-zero on any failure.
set -u

CASES=(display no-display)
[ $# -gt 0 ] && CASES=("$@")

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PREFIX="$ROOT/build/run-prefix"
HARNESS="$ROOT/build/win/tests/wine/operator_close.exe"
LOG_DIR="$ROOT/build/win/run-smoke-logs"
DISPLAY_SIZE=1152x864   # run.sh's own virtual display is 1280x1024
# run.sh boots its prefix the first time (about 15 s, far more on a loaded machine).
START_DEADLINE=${QENTA_SMOKE_START_DEADLINE:-300}
# From the harness's end to run.sh's: run.sh waits up to 15 s for the programs.
END_DEADLINE=60
unset WINEPREFIX

source "$ROOT/scripts/lib/virtual-display.sh"
RUN_PID=
RUN_XVFB_PID=

# wait_until SECONDS COMMAND...: true once COMMAND succeeds (polled every 0.1 s),
# false when SECONDS have passed first.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

run_ended() { ! kill -0 "$RUN_PID" 2>/dev/null; }
controller_up_or_run_ended() { run_ended || controller_running; }

# The processes of run.sh's prefix, one "PID COMMAND" a line: those with its
# WINEPREFIX (every Wine program and the server inherit it), and a Wine server
# working in the prefix's server directory.
prefix_processes() {
    local environ pid server_dir
    for environ in $(grep -lzxF "WINEPREFIX=$PREFIX" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        echo "$pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
    done
    local device inode
    read -r device inode < <(stat -c '%D %i' "$PREFIX" 2>/dev/null) || return 0
    server_dir=$(printf 'server-%s-%x' "$device" "$inode")
    for pid in $(pgrep -u "$(id -u)" wineserver); do
        [[ $(readlink "/proc/$pid/cwd" 2>/dev/null) == */"$server_dir" ]] && echo "$pid wineserver (its cwd)"
    done
    return 0
}

controller_running() {
    prefix_processes | grep -qi 'gaskor\.exe'
}

# click_on_request DIR DISPLAY: for operator_close.exe: when it writes
# DIR/click.request ("x y" on the Wine desktop), moves DISPLAY's pointer there and
# clicks its left button with xdotool, so that the X server makes the events a mouse
# makes; then answers in DIR/click.done: "clicked", or what failed.
click_on_request() {
    local dir=$1 display=$2 x y desktop answer
    for _ in $(seq 1 1500); do
        if [ -e "$dir/click.request" ]; then
            read -r x y < <(tr -d '\r' <"$dir/click.request")
            rm -f "$dir/click.request"
            # The window Wine draws its desktop in: where the coordinates start.
            desktop=$(DISPLAY=$display xdotool search --name ' - Wine desktop$' 2>/dev/null | head -n 1)
            if [ -z "$desktop" ]; then
                answer="no Wine desktop window on $display"
            elif DISPLAY=$display xdotool mousemove --window "$desktop" --sync "$x" "$y" click 1 2>"$dir/click.err"
            then
                answer=clicked
            else
                answer="xdotool failed: $(head -n 1 "$dir/click.err")"
            fi
            echo "$answer" >"$dir/click.tmp" && mv "$dir/click.tmp" "$dir/click.done"
            return 0
        fi
        sleep 0.1
    done
}

# After a failure: whatever the case left is stopped, so that the next case and
# the next run start clean.
stop_leftovers() {
    if [ -n "$RUN_PID" ] && kill -0 "$RUN_PID" 2>/dev/null; then
        kill -TERM "$RUN_PID" 2>/dev/null
        local i
        for i in $(seq 1 300); do kill -0 "$RUN_PID" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$RUN_PID" 2>/dev/null
    fi
    [ -n "$RUN_PID" ] && wait "$RUN_PID" 2>/dev/null
    RUN_PID=
    if [ -n "$(prefix_processes)" ]; then
        WINEPREFIX="$PREFIX" wineserver -k >/dev/null 2>&1
        WINEPREFIX="$PREFIX" wineserver -w >/dev/null 2>&1
    fi
    [ -n "$RUN_XVFB_PID" ] && kill "$RUN_XVFB_PID" 2>/dev/null
    RUN_XVFB_PID=
}

cleanup() {
    stop_leftovers
    stop_virtual_display
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# fail MESSAGE: notes a failed check of the current case.
fail() {
    echo "$1" >>"$CASE_OUT"
    CASE_FAILED=1
}

# run_case CASE: run.sh started, its controller closed, what is left checked.
run_case() {
    local case=$1 run_display size
    CASE_FAILED=0
    RUN_XVFB_PID=
    local run_out="$LOG_DIR/$case.run.out"
    if [ "$case" = display ]; then
        start_virtual_display "$DISPLAY_SIZE" "$LOG_DIR/xvfb.log" 2>>"$CASE_OUT" ||
            { fail "cannot start Xvfb"; return; }
        TEST_DISPLAY=$DISPLAY
        (cd "$ROOT" && DISPLAY=$TEST_DISPLAY exec scripts/run.sh) >"$run_out" 2>&1 &
    else
        (cd "$ROOT" && unset DISPLAY && exec scripts/run.sh) >"$run_out" 2>&1 &
    fi
    RUN_PID=$!

    wait_until "$START_DEADLINE" controller_up_or_run_ended
    if run_ended; then
        wait "$RUN_PID"
        fail "run.sh ended (status $?) before it started the controller"
        RUN_PID=
        return
    elif ! controller_running; then
        fail "the controller was not running ${START_DEADLINE}s after run.sh's start"
        return
    fi
    RUN_XVFB_PID=$(pgrep -P "$RUN_PID" -x Xvfb)
    if [ "$case" = display ]; then
        run_display=$TEST_DISPLAY size=$DISPLAY_SIZE
        [ -z "$RUN_XVFB_PID" ] || fail "run.sh started a display of its own (Xvfb pid $RUN_XVFB_PID)"
        grep -q "using the display $run_display ($size)" "$run_out" || fail "run.sh did not say which display it uses"
    else
        size=1280x1024
        if [ -z "$RUN_XVFB_PID" ]; then
            fail "run.sh's own Xvfb is not running"
            return
        fi
        run_display=$(sed -n "s/.*started a virtual display \(:[0-9]*\) (Xvfb, pid $RUN_XVFB_PID, .*/\1/p" "$run_out")
        if [ -z "$run_display" ]; then
            fail "run.sh did not say which display it started, with its Xvfb's pid $RUN_XVFB_PID"
            return
        fi
    fi

    # Output to a file: a pipe would keep the harness's wine until the last program ends.
    rm -f "$LOG_DIR"/click.*
    click_on_request "$LOG_DIR" "$run_display" &
    local clicker=$!
    (cd "$LOG_DIR" && DISPLAY=$run_display WINEPREFIX=$PREFIX WINEDEBUG=-all timeout 150 wine "$HARNESS" "$size" \
        >"$LOG_DIR/$case.operator.out" 2>&1)
    local harness_status=$?
    kill "$clicker" 2>/dev/null
    wait "$clicker" 2>/dev/null
    if [ $harness_status -ne 0 ]; then
        fail "operator_close.exe ended with status $harness_status"
        controller_running && return # not closed: nothing more to learn from run.sh
    elif ! grep -q "harness: all checks passed" "$LOG_DIR/$case.operator.out"; then
        # A Wine program ended by its server's end (wineserver -k) exits with code 0, but
        # stops where it is: this one stays a few seconds after the close to be seen so.
        fail "operator_close.exe was ended before it ended by itself: run.sh did not wait for its prefix's programs"
    fi

    if ! wait_until "$END_DEADLINE" run_ended; then
        fail "run.sh still ran ${END_DEADLINE}s after the controller's close"
        return
    fi
    wait "$RUN_PID"
    local status=$?
    RUN_PID=
    [ $status -eq 0 ] || fail "run.sh ended with status $status"
    local left
    left=$(prefix_processes)
    [ -z "$left" ] || fail "left running in $PREFIX: $left"
    if [ -n "$RUN_XVFB_PID" ] && kill -0 "$RUN_XVFB_PID" 2>/dev/null; then
        fail "run.sh's own Xvfb (pid $RUN_XVFB_PID) still runs"
    fi
    if [ "$case" = display ] && ! kill -0 "$VIRTUAL_DISPLAY_PID" 2>/dev/null; then
        fail "the display run.sh was given is gone"
    fi
}

if [ ! -f "$HARNESS" ]; then
    echo "no $HARNESS: build the cross build first" >&2
    echo "0 passed, ${#CASES[@]} failed"
    exit 1
fi
mkdir -p "$LOG_DIR"
rm -f "$LOG_DIR"/*.out

passed=0
failed=0
for CASE in "${CASES[@]}"; do
    CASE_OUT="$LOG_DIR/$CASE.out"
    : >"$CASE_OUT"
    start=$(date +%s%N)
    case $CASE in
    display | no-display) run_case "$CASE" ;;
    *) fail "no such case" ;;
    esac
    elapsed=$((($(date +%s%N) - start) / 100000000))
    seconds="$((elapsed / 10)).$((elapsed % 10))"
    if [ $CASE_FAILED -eq 0 ]; then
        echo "PASS $CASE (${seconds}s)"
        passed=$((passed + 1))
    else
        echo "FAIL $CASE (${seconds}s):"
        sed 's/^/    /' "$CASE_OUT"
        for log in "$LOG_DIR/$CASE.run.out" "$LOG_DIR/$CASE.operator.out"; do
            [ -s "$log" ] || continue
            echo "    $(basename "$log"):"
            sed 's/^/        /' "$log"
        done
        failed=$((failed + 1))
    fi
    stop_leftovers
    stop_virtual_display
done

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
