#!/bin/bash
# Installs what is missing, builds the Windows programs and starts the controller
# (Gaskor) under Wine; Gaskor itself starts its recognizers. Uses $DISPLAY when it
# can be reached, otherwise starts a virtual display and says so. The programs run
# in a Wine virtual desktop of the display's size, which draws the windows' frames.
# When the controller ends, everything this script started is stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh

# The controller and the four recognizers only; the test harnesses are built by scripts/test.sh.
cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/win gaskor tundrel_cam1 pirvel_cam2 pirvel_cam3 tundrel_cam4

controller=$(find build/win/programs/gaskor -maxdepth 1 -iname 'gaskor.exe' 2>/dev/null | head -n1 || true)
if [[ -z $controller ]]; then
    echo "run.sh: the controller program is not built yet; nothing to start." >&2
    exit 1
fi

export WINEPREFIX=$root/build/run-prefix WINEDEBUG=-all
xvfb_pid=
server_started=
stop_started() {
    if [[ -n $server_started ]]; then
        # The recognizers write their settings as they quit: a few seconds for that,
        # then whatever still runs in the prefix (the desktop, a recognizer the
        # controller did not stop) ends with the server.
        timeout 15 wineserver -w >/dev/null 2>&1 || true
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        echo "run.sh: stopped the virtual display $DISPLAY."
    fi
}
trap stop_started EXIT
trap 'exit 130' INT TERM

size=1280x1024
if [[ -z ${DISPLAY:-} ]] || ! xdpyinfo >/dev/null 2>&1; then
    display=:71
    while [[ -e /tmp/.X11-unix/X${display#:} || -e /tmp/.X${display#:}-lock ]]; do display=:$((${display#:} + 1)); done
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    echo "run.sh: no display reachable; started a virtual display $DISPLAY (Xvfb, pid $xvfb_pid)."
    # Not xwd -root: it paints overlapping Wine windows black.
    echo "run.sh: look at it with: import -display $DISPLAY -window root screen.png"
    for _ in $(seq 1 100); do
        [[ -e /tmp/.X11-unix/X${display#:} ]] && break
        sleep 0.05
    done
else
    size=$(xdpyinfo | awk '/dimensions:/ {print $2; exit}')
fi

server_started=1
if [[ ! -d $WINEPREFIX/drive_c ]]; then
    echo "run.sh: preparing a Wine prefix in $WINEPREFIX (once)"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# Faces with the Windows metrics and the virtual desktop, as the tests have them.
if ! cmp -s scripts/wine-prefix-settings.sh "$WINEPREFIX/.qenta-settings" ||
    [[ $(cat "$WINEPREFIX/.qenta-desktop" 2>/dev/null) != "$size" ]]; then
    scripts/wine-prefix-settings.sh "$size" >/dev/null 2>&1
    cp scripts/wine-prefix-settings.sh "$WINEPREFIX/.qenta-settings"
    echo "$size" >"$WINEPREFIX/.qenta-desktop"
fi
wineserver -p5 >/dev/null 2>&1

app=$WINEPREFIX/drive_c/qenta
mkdir -p "$app" "$WINEPREFIX/drive_c/work"
cp "$controller" "$app/"
find build/win/programs -maxdepth 2 -iname 'QENTA*.dic' -exec cp {} "$app/" \;

# Start from inside drive C: so that "\work\..." paths land there, not on the host.
cd "$app"
echo "run.sh: starting $(basename "$controller") on $DISPLAY"
status=0
wine "$(basename "$controller")" >"$WINEPREFIX/gaskor.log" 2>&1 || status=$?
echo "run.sh: the controller ended (status $status)."
exit "$status"
