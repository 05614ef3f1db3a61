# A private virtual display (Xvfb) for one run. Sourced by scripts/run.sh,
# tests/smoke/run-smoke.sh and tests/wine/run-tests.sh.
#
# The server picks its display number itself and reports it (-displayfd): of two runs
# that start at the same moment, each gets the number its own server took. A number
# chosen by the run before the server starts could be taken by another run's server
# in between; the loser's server would end and the run would use the winner's display.
#
#   start_virtual_display WIDTHxHEIGHT LOG
#       starts the server, its output in LOG; sets DISPLAY (":N") and
#       VIRTUAL_DISPLAY_PID (the server's process). On failure (the server ends, or
#       says nothing within VIRTUAL_DISPLAY_WAIT seconds, default 60) it says why on
#       stderr, leaves nothing running and returns non-zero; DISPLAY is not changed.
#   stop_virtual_display
#       ends the server start_virtual_display started, and no other; call it from the
#       shell that started it.
#
# Works with and without errexit.

VIRTUAL_DISPLAY_PID=

start_virtual_display() {
    local size=$1 log=$2 wait=${VIRTUAL_DISPLAY_WAIT:-60} dir number= pid status=0
    dir=$(mktemp -d) || return 1
    # The server writes its number to this pipe once it accepts connections.
    if ! mkfifo "$dir/display"; then
        rm -rf "$dir"
        return 1
    fi
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >"$log" 2>&1 &
    pid=$!
    # Set at once: a caller interrupted during the wait still stops this server.
    VIRTUAL_DISPLAY_PID=$pid
    # Ends with the number, or at end of file when the server ends without one.
    read -r -t "$wait" number <"$dir/display" || status=$?
    rm -rf "$dir"
    if [[ $status -eq 0 && $number =~ ^[0-9]+$ ]]; then
        export DISPLAY=":$number"
        return 0
    fi
    # read's status: above 128 when the wait ran out, 1 at the end of the file.
    local why="it ended before it reported its display"
    if [[ $status -ne 1 ]]; then
        [[ $status -eq 0 ]] && why="it reported '$number', not a display number"
        [[ $status -gt 128 ]] && why="it reported no display within ${wait}s"
        kill "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
    VIRTUAL_DISPLAY_PID=
    echo "${0##*/}: cannot start a virtual display: $why (Xvfb: $(tail -n 1 "$log" 2>/dev/null))" >&2
    return 1
}

stop_virtual_display() {
    [[ -n $VIRTUAL_DISPLAY_PID ]] || return 0
    kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
    wait "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
    VIRTUAL_DISPLAY_PID=
}
