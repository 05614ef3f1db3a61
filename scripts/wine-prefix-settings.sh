#!/bin/bash
# Settings that every Wine prefix of this project gets, the operator's (scripts/run.sh)
# and the tests' (tests/wine/run-tests.sh) alike, so that both see the same screen:
#   - faces behind 黑体 and 宋体 whose Latin glyphs are half the em wide, as in those
#     faces, so that the controller's window, its controls and the codes it draws
#     come out at their Windows sizes ("WenQuanYi Zen Hei Mono": 32 px a Latin
#     character at 48 points; "AR PL SungtiL GB": 6 x 12 px dialog base units at 9);
#   - Wine's own faces (Tahoma for the message boxes and the folder browser,
#     Marlett for the caption buttons), which this Wine build does not find where
#     the fonts-wine package puts them, and 宋体's face behind SimSun, to which Wine
#     links Tahoma for the Chinese characters it lacks;
#   - a virtual desktop of the display's size, in which Wine draws the windows'
#     frames itself: a bare X display has no window manager to give them a caption
#     and a close box.
# Usage: WINEPREFIX=... scripts/wine-prefix-settings.sh WIDTHxHEIGHT
# The prefix must be booted. Its programs and server are stopped at the end: Wine's
# explorer reads the desktop setting only when it starts, and the commands here
# start one before the setting is in place.
set -euo pipefail

size=${1:?usage: $0 WIDTHxHEIGHT}
fonts='HKCU\Software\Wine\Fonts\Replacements'
explorer='HKCU\Software\Wine\Explorer'

wine reg add "$fonts" /v 黑体 /t REG_SZ /d 'WenQuanYi Zen Hei Mono' /f
wine reg add "$fonts" /v 宋体 /t REG_SZ /d 'AR PL SungtiL GB' /f
wine reg add "$fonts" /v SimSun /t REG_SZ /d 'AR PL SungtiL GB' /f
for face in /usr/share/wine/fonts/*.ttf; do
    if [[ -e $face ]]; then ln -sf "$face" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
done
wine reg add "$explorer" /v Desktop /t REG_SZ /d Default /f
wine reg add "$explorer\\Desktops" /v Default /t REG_SZ /d "$size" /f
wineserver -k || true
wineserver -w
