#!/bin/bash
# Installs what is missing, builds the Windows programs and starts the controller
# (Gaskor) under Wine; Gaskor itself starts its recognizers. Uses $DISPLAY when it
# can be reached, otherwise starts a virtual display and says so. The programs run
# in a Wine virtual desktop of the display's size, which draws the windows' frames.
# When the controller ends, everything this script started is stopped; so it is at
# once when the script is interrupted. A step that fails says which it was.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
root=$PWD

say() { echo "run.sh: $*"; }
source scripts/lib/virtual-display.sh
step="starting"
# Any command that fails ends the script (errexit): this names the step, the command
# and its status. A subshell's failure is reported by the command that ran it.
failed() {
    local status=$1 line=$2
    ((BASH_SUBSHELL == 0)) || return 0
    echo "run.sh: failed while $step: '$BASH_COMMAND' (line $line) ended with status $status." >&2
}
trap 'failed $? $LINENO' ERR

step="checking the packages (scripts/install-deps.sh)"
scripts/install-deps.sh

# The controller and the four recognizers only; the test harnesses are built by scripts/test.sh.
step="configuring the Windows build in build/win"
cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
step="building the controller and its recognizers"
say "$step"
ninja -C build/win gaskor tundrel_cam1 pirvel_cam2 pirvel_cam3 tundrel_cam4

step="finding the built programs"
programs=()
for name in Gaskor.exe QENTA1.dic QENTA2.dic QENTA3.dic QENTA4.dic; do
    file=$(find build/win/programs -maxdepth 2 -iname "$name" -print -quit)
    if [[ -z $file ]]; then
        echo "run.sh: $name is not in build/win/programs after the build; nothing to start." >&2
        exit 1
    fi
    programs+=("$file")
done
controller=$(basename "${programs[0]}")

export WINEPREFIX=$root/build/run-prefix WINEDEBUG=-all
logs=$root/build/run-logs
mkdir -p "$logs"
server_started=
controller_pid=
controller_closed=
stop_started() {
    if [[ -n $server_started ]]; then
        if [[ -z $controller_closed ]]; then
            say "stopping the programs running in $WINEPREFIX"
        else
            # The recognizers write their settings as they quit: a few seconds for that,
            # then whatever still runs in the prefix (the desktop, a recognizer the
            # controller did not stop) ends with the server.
            say "waiting for the programs in $WINEPREFIX to end (at most 15 s)"
            local waited=0
            timeout 15 wineserver -w >/dev/null 2>&1 || waited=$?
            ((waited != 124)) || say "programs still ran in $WINEPREFIX after 15 s; stopping them"
        fi
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
        if [[ -n $controller_pid ]]; then wait "$controller_pid" 2>/dev/null || true; fi
        say "stopped the Wine server of $WINEPREFIX."
    fi
    if [[ -n $VIRTUAL_DISPLAY_PID ]]; then
        stop_virtual_display
        say "stopped the virtual display $DISPLAY."
    fi
}
trap stop_started EXIT
trap 'say "interrupted by SIGINT"; exit 130' INT
trap 'say "interrupted by SIGTERM"; exit 143' TERM
trap 'say "interrupted by SIGHUP"; exit 129' HUP

step="looking for a display"
size=1280x1024
if [[ -z ${DISPLAY:-} ]]; then
    reason="no display is set (\$DISPLAY is empty)"
elif ! info=$(xdpyinfo 2>&1); then
    reason="the display $DISPLAY cannot be reached (${info%%$'\n'*})"
else
    reason=
    # The whole of xdpyinfo's output is read before it is searched: a reader that
    # stops at the first match would end xdpyinfo by SIGPIPE.
    if [[ $info =~ dimensions:[[:space:]]+([0-9]+x[0-9]+) ]]; then
        size=${BASH_REMATCH[1]}
    else
        echo "run.sh: xdpyinfo gives no dimensions for the display $DISPLAY." >&2
        exit 1
    fi
    say "using the display $DISPLAY ($size)"
fi
if [[ -n $reason ]]; then
    step="starting a virtual display (log: $logs/xvfb.log)"
    start_virtual_display "$size" "$logs/xvfb.log"
    say "$reason; started a virtual display $DISPLAY (Xvfb, pid $VIRTUAL_DISPLAY_PID, $size)."
    # Not xwd -root: it paints overlapping Wine windows black.
    say "look at it with: import -display $DISPLAY -window root screen.png"
fi

# The server of this run ends a second after its last program: once the controller
# is closed, the script waits for that end. Its start is also the check that no other
# run uses this prefix; that one's programs are left alone.
step="starting the Wine server of $WINEPREFIX"
mkdir -p "$WINEPREFIX"
server=0
wineserver -p1 >/dev/null 2>&1 || server=$?
if ((server == 2)); then
    echo "run.sh: a Wine server already runs in $WINEPREFIX: another run, or programs started there" \
        "by hand. End them, or stop them all with: WINEPREFIX=$WINEPREFIX wineserver -k" >&2
    exit 1
elif ((server != 0)); then
    echo "run.sh: 'wineserver -p1' ended with status $server." >&2
    exit 1
fi
server_started=1

step="preparing the Wine prefix $WINEPREFIX (log: $logs/wineboot.log)"
# The mark is set only when the boot has ended, so that a boot cut short is done again.
if [[ ! -f $WINEPREFIX/.qenta-booted ]]; then
    say "preparing a Wine prefix in $WINEPREFIX (once, about 15 s; log: $logs/wineboot.log)"
    wineboot -i >"$logs/wineboot.log" 2>&1
    wineserver -w
    touch "$WINEPREFIX/.qenta-booted"
fi
# Faces with the Windows metrics and the virtual desktop, as the tests have them.
step="giving the prefix its faces and a desktop of $size (log: $logs/settings.log)"
if ! cmp -s scripts/wine-prefix-settings.sh "$WINEPREFIX/.qenta-settings" ||
    [[ $(cat "$WINEPREFIX/.qenta-desktop" 2>/dev/null) != "$size" ]]; then
    say "$step"
    scripts/wine-prefix-settings.sh "$size" >"$logs/settings.log" 2>&1
    cp scripts/wine-prefix-settings.sh "$WINEPREFIX/.qenta-settings"
    echo "$size" >"$WINEPREFIX/.qenta-desktop"
fi
# The boot and the settings end with the server: it is started again (status 2: ours still runs).
step="starting the Wine server of $WINEPREFIX again"
server=0
wineserver -p1 >/dev/null 2>&1 || server=$?
if ((server != 0 && server != 2)); then
    echo "run.sh: 'wineserver -p1' ended with status $server." >&2
    exit 1
fi

step="copying the programs into C:\\qenta"
app=$WINEPREFIX/drive_c/qenta
mkdir -p "$app" "$WINEPREFIX/drive_c/work"
cp "${programs[@]}" "$app/"

# Start from inside drive C: so that "\work\..." paths land there, not on the host.
# In the background, so that an interrupt is taken at once, not when the controller ends.
step="running the controller"
cd "$app"
say "starting $controller on $DISPLAY (its output: $WINEPREFIX/gaskor.log); close its window to end"
wine "$controller" >"$WINEPREFIX/gaskor.log" 2>&1 &
controller_pid=$!
status=0
wait "$controller_pid" || status=$?
controller_pid=
if ((status > 128)); then
    say "the controller was ended by signal $(kill -l "$status") (status $status)."
else
    say "the controller ended (status $status)."
fi
# Only a controller closed by its operator has told its recognizers to quit.
((status != 0)) || controller_closed=1
exit "$status"
