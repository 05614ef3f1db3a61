#!/usr/bin/env bash
# Tests start_virtual_display and stop_virtual_display (scripts/lib/virtual-display.sh),
# with which scripts/run.sh, tests/smoke/run-smoke.sh and tests/wine/run-tests.sh start
# their private Xvfb. Each case runs the functions in shells of their own, with an Xvfb
# first on PATH that plays a part:
#   two-at-once   two starts at the same moment: the Xvfb of each is held back until
#                 both have been called, then the real one runs; one that fails ends
#                 only 2 s later, as on a loaded machine. Each start gets a display of
#                 its own, served by the process it names; each stop ends that display
#                 and leaves the other's.
#   ends-at-once  an Xvfb that ends at once without reporting a display: the start
#                 fails at its end, not at the end of its wait, says why with the
#                 server's last words, and changes no DISPLAY.
#   silent        an Xvfb that runs but never reports a display: the start fails once
#                 its wait is over and leaves that server ended.
# The deadlines are generous: on a loaded machine a process can take long to start.
#
#   tests/scripts/virtual-display-test.sh [CASE...]
#
# Needs: xvfb, x11-utils (xdpyinfo). Last line: "N passed, M failed"; the exit status
# is non-zero on any failure.
set -u

CASES=(two-at-once ends-at-once silent)
[ $# -gt 0 ] && CASES=("$@")

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
LIB=$ROOT/scripts/lib/virtual-display.sh
REAL_XVFB=$(command -v Xvfb) || {
    echo "no Xvfb on PATH" >&2
    echo "0 passed, ${#CASES[@]} failed"
    exit 1
}
WORK=$(mktemp -d)
STARTERS=()

cleanup() {
    local pid
    for pid in "${STARTERS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${STARTERS[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# wait_until SECONDS COMMAND...: true once COMMAND succeeds (polled every 0.05 s),
# false when SECONDS have passed first.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

reachable() { DISPLAY=$1 xdpyinfo >/dev/null 2>&1; }
silent_ended() { ! pgrep -f "$WORK/silent/bin/Xvfb" >/dev/null; }
unreachable() { ! reachable "$1"; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# stand_in CASE BODY: an Xvfb for CASE, a bash script of BODY, in a directory of its own.
stand_in() {
    mkdir -p "$WORK/$1/bin"
    printf '#!/bin/bash\n%s\n' "$2" >"$WORK/$1/bin/Xvfb"
    chmod +x "$WORK/$1/bin/Xvfb"
}

# starter CASE NAME: in the background, a shell that starts a display with CASE's Xvfb
# and writes "DISPLAY PID" to CASE/NAME.started (or "failed", its message in
# NAME.err); then, once CASE/NAME.stop exists, stops it and writes NAME.stopped.
starter() {
    local dir=$WORK/$1 name=$2
    (
        PATH=$dir/bin:$PATH
        # shellcheck source=../../scripts/lib/virtual-display.sh
        source "$LIB"
        if start_virtual_display 640x480 "$dir/$name.xvfb.log" 2>"$dir/$name.err"; then
            echo "$DISPLAY $VIRTUAL_DISPLAY_PID" >"$dir/$name.tmp"
        else
            echo failed >"$dir/$name.tmp"
        fi
        mv "$dir/$name.tmp" "$dir/$name.started"
        wait_until 600 test -e "$dir/$name.stop"
        stop_virtual_display
        touch "$dir/$name.stopped"
    ) &
    STARTERS+=($!)
}

FAILURES=()
fail() { FAILURES+=("$1"); }

case_two_at_once() {
    local dir=$WORK/two-at-once
    stand_in two-at-once "
mkdir -p '$dir/called' && touch '$dir/called/'\$\$
until [ \$(ls '$dir/called' | wc -l) -ge 2 ] || [ \$SECONDS -ge 120 ]; do sleep 0.05; done
trap 'kill \$server 2>/dev/null; wait \$server; exit 143' TERM
'$REAL_XVFB' \"\$@\" &
server=\$!
wait \$server
status=\$?
[ \$status -eq 0 ] || sleep 2
exit \$status"
    starter two-at-once a
    starter two-at-once b
    local name display=() pid=()
    for name in a b; do
        if ! wait_until 300 test -e "$dir/$name.started"; then
            fail "start $name has not ended after 300 s"
            return
        fi
        local words
        read -r -a words <"$dir/$name.started"
        if [ "${words[0]}" = failed ]; then
            fail "start $name failed: $(cat "$dir/$name.err")"
            return
        fi
        display+=("${words[0]}")
        pid+=("${words[1]}")
    done
    [ "${display[0]}" != "${display[1]}" ] || fail "both starts took the display ${display[0]}"
    local i
    for i in 0 1; do
        name=$([ $i -eq 0 ] && echo a || echo b)
        kill -0 "${pid[$i]}" 2>/dev/null || fail "start $name names the server ${pid[$i]}, which has ended"
        reachable "${display[$i]}" || fail "start $name's display ${display[$i]} does not answer"
    done
    [ ${#FAILURES[@]} -eq 0 ] || return

    # Each stop ends its own server and display, and the other's display still answers.
    local other
    for i in 0 1; do
        name=$([ $i -eq 0 ] && echo a || echo b)
        other=$((1 - i))
        touch "$dir/$name.stop"
        wait_until 120 test -e "$dir/$name.stopped" || { fail "stop $name has not ended after 120 s"; return; }
        wait_until 60 gone "${pid[$i]}" || fail "stop $name left its server ${pid[$i]} running"
        wait_until 60 unreachable "${display[$i]}" || fail "stop $name left its display ${display[$i]} answering"
        if [ $i -eq 0 ]; then
            kill -0 "${pid[$other]}" 2>/dev/null || fail "stop a ended b's server ${pid[$other]}"
            reachable "${display[$other]}" || fail "stop a ended b's display ${display[$other]}"
        fi
    done
}

# start_fails CASE: a start with CASE's Xvfb fails, says why and changes no DISPLAY;
# its message is in CASE/start.err.
start_fails() {
    local dir=$WORK/$1
    (
        PATH=$dir/bin:$PATH
        source "$LIB"
        export DISPLAY=:before
        start_virtual_display 640x480 "$dir/xvfb.log" 2>"$dir/start.err"
        echo "$? $DISPLAY ${VIRTUAL_DISPLAY_PID:-none}" >"$dir/start.tmp"
        mv "$dir/start.tmp" "$dir/start.result"
    ) &
    STARTERS+=($!)
    if ! wait_until 300 test -e "$dir/start.result"; then
        fail "the start has not ended after 300 s"
        return
    fi
    local result
    read -r -a result <"$dir/start.result"
    [ "${result[0]}" -ne 0 ] || fail "the start succeeded, with the display ${result[1]}"
    [ "${result[1]}" = :before ] || fail "the start set DISPLAY to ${result[1]}"
    [ "${result[2]}" = none ] || fail "the start names the server ${result[2]}"
    grep -q "cannot start a virtual display" "$dir/start.err" || fail "the start said nothing of its failure"
}

case_ends_at_once() {
    local dir=$WORK/ends-at-once
    stand_in ends-at-once "echo 'Fatal server error: no screen (stand-in)' >&2; exit 1"
    # Its wait far longer than any case's deadline: the start must see the end itself.
    VIRTUAL_DISPLAY_WAIT=3600 start_fails ends-at-once
    grep -q "ended before it reported" "$dir/start.err" || fail "the start did not see the server end"
    grep -q "no screen (stand-in)" "$dir/start.err" || fail "the message leaves out the server's last words"
}

case_silent() {
    local dir=$WORK/silent
    stand_in silent "while :; do sleep 1; done"
    VIRTUAL_DISPLAY_WAIT=2 start_fails silent
    grep -q "within 2s" "$dir/start.err" || fail "the message does not say the server was silent"
    local server
    if ! wait_until 60 silent_ended; then
        server=$(pgrep -f "$dir/bin/Xvfb")
        fail "the silent server still runs: $server"
        kill $server 2>/dev/null
    fi
}

passed=0
failed=0
for CASE in "${CASES[@]}"; do
    FAILURES=()
    STARTERS=()
    mkdir -p "$WORK/$CASE"
    start=$SECONDS
    if declare -F "case_${CASE//-/_}" >/dev/null; then
        "case_${CASE//-/_}"
    else
        fail "no such case"
    fi
    # What a failed case left: its starters told to stop, a start that hangs ended.
    touch "$WORK/$CASE"/{a,b}.stop
    for pid in "${STARTERS[@]}"; do
        wait_until 30 gone "$pid" || kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ ${#FAILURES[@]} -eq 0 ]; then
        echo "PASS $CASE ($((SECONDS - start)) s)"
        passed=$((passed + 1))
    else
        echo "FAIL $CASE ($((SECONDS - start)) s):"
        printf '    %s\n' "${FAILURES[@]}"
        failed=$((failed + 1))
    fi
done

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
