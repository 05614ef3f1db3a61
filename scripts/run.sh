#!/bin/bash
# Installs what is missing, builds the Windows programs and starts the controller
# (Gaskor) under Wine; Gaskor itself starts its recognizers. Uses $DISPLAY when it
# can be reached, otherwise starts a virtual display and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh

cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/win

controller=$(find build/win/programs/gaskor -maxdepth 1 -iname 'gaskor.exe' 2>/dev/null | head -n1 || true)
if [[ -z $controller ]]; then
    echo "run.sh: the controller program is not built yet; nothing to start." >&2
    exit 1
fi

if [[ -z ${DISPLAY:-} ]] || ! xdpyinfo >/dev/null 2>&1; then
    display=:71
    while [[ -e /tmp/.X11-unix/X${display#:} ]]; do display=:$((${display#:} + 1)); done
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    export DISPLAY=$display
    echo "run.sh: no display reachable; started a virtual display $DISPLAY (Xvfb, pid $!)."
    echo "run.sh: look at it with: xwd -display $DISPLAY -root -silent | xwdtopnm | pnmtopng > screen.png"
    sleep 1
fi

export WINEPREFIX=$root/build/run-prefix WINEDEBUG=-all
if [[ ! -d $WINEPREFIX/drive_c ]]; then
    echo "run.sh: preparing a Wine prefix in $WINEPREFIX (once)"
    wineboot -i >/dev/null 2>&1
    # Chinese captions and the result font need a CJK face behind the names the programs ask for.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 黑体 /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 宋体 /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
fi

app=$WINEPREFIX/drive_c/qenta
mkdir -p "$app" "$WINEPREFIX/drive_c/work"
cp "$controller" "$app/"
find build/win/programs -maxdepth 2 -iname 'QENTA*.dic' -exec cp {} "$app/" \;

# Start from inside drive C: so that "\work\..." paths land there, not on the host.
cd "$app"
echo "run.sh: starting $(basename "$controller") on $DISPLAY"
exec wine "$(basename "$controller")" >"$WINEPREFIX/gaskor.log" 2>&1
