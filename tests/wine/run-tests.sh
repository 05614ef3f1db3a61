#!/usr/bin/env bash
# Runs the cross-process tests under Wine.
#
#   tests/wine/run-tests.sh BUILD_DIR [TEST...]
#
# BUILD_DIR is the cross build (cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake);
# TEST names run only those tests (default: all, see TESTS below).
# Needs: wine (64-bit), xvfb, imagemagick (the screenshots). The script starts its
# own Xvfb display and its own Wine prefix (BUILD_DIR/wine-prefix, booted once and
# reused), copies every .exe and .dic of the build into C:\qenta, runs each test
# from there, and at the end stops only what it started. Last line: "N passed,
# M failed"; the exit status is non-zero on any failure.
#
# Adding a test: write a function test_<name> that returns 0 on success (use
# run_exe, which runs a program from C:\qenta with a time limit and its output in
# a log file), and add <name> to TESTS.
set -u

TESTS=(
    handoff_delivers_record
    handoff_without_controller
    hidden_recognizer_takes_tasks
    single_instance
    single_instance_hung
    visible_dialog_closes
    start_recognizer_by_name
    framework_services
    gaskor_controller
    gaskor_close_during_browse
    gaskor_cancel_during_browse
    gaskor_esc_during_browse
    gaskor_enter_during_browse
    gaskor_lost_browser
    gaskor_screen_layout
    gaskor_dialogs_drawn
    gaskor_repaint_steady
    gaskor_repaint_survives
    gaskor_oversized_photo
    gaskor_undecodable_photo
    gaskor_directory_line
    gaskor_quit_order_close
    gaskor_quit_order_esc
    gaskor_quit_order_enter
    gaskor_lock_failure
    gaskor_late_answers
    gaskor_answers_in_wait
    gaskor_missing_recognizer
    gaskor_write_failures
    gaskor_quick_restart
    pirvel_tasks
    pirvel_camera3
    pirvel_reads_code
    pirvel_output_on_quit
    tundrel_tasks
    tundrel_settings
    tundrel_camera4
    tundrel_camera4_settings
    tundrel_reads_code
    tundrel_recog_lib
    tundrel_open_single
    tundrel_quit_together
    tundrel_output_on_quit
    whole_system
    system_late_recognizer
    system_oversized_side
    system_hung_recognizer
    system_killed_recognizer
    system_hung_at_start
    system_unstoppable_recognizer
    system_second_controller
)

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR [TEST...]" >&2
    exit 2
fi
BUILD_DIR=$(cd "$1" && pwd)
shift
[ $# -gt 0 ] && TESTS=("$@")

export WINEPREFIX="$BUILD_DIR/wine-prefix"
# Wine's messages off, but for its errors in loading a program's DLLs and in laying out
# its memory: when Wine ends a start (a DLL that fails its initialisation, error 1359),
# the test's output names what failed.
export WINEDEBUG=-all,err+module,err+virtual
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko prompts
QENTA_DIR="$WINEPREFIX/drive_c/qenta"
LOG_DIR="$BUILD_DIR/wine-test-logs"
TEST_TIMEOUT=${QENTA_WINE_TEST_TIMEOUT:-60}
SETTINGS="$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-prefix-settings.sh"
SCREEN_SIZE=1280x1024

SERVER_STARTED=
source "$(dirname "$0")/../../scripts/lib/virtual-display.sh"

cleanup() {
    if [ -n "$SERVER_STARTED" ]; then
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
    fi
    stop_virtual_display
}
trap cleanup EXIT
trap 'exit 130' INT TERM

prepare_prefix() {
    if [ ! -f "$WINEPREFIX/.qenta-booted" ]; then
        rm -rf "$WINEPREFIX"
        echo "booting Wine prefix $WINEPREFIX"
        SERVER_STARTED=1
        if ! wineboot -i >"$LOG_DIR/wineboot.log" 2>&1; then
            echo "wineboot failed, see $LOG_DIR/wineboot.log" >&2
            return 1
        fi
        wineserver -w
        touch "$WINEPREFIX/.qenta-booted"
    fi
    # The operator's faces and desktop (scripts/run.sh gives its prefix the same),
    # applied again whenever they change.
    if ! cmp -s "$SETTINGS" "$WINEPREFIX/.qenta-settings"; then
        SERVER_STARTED=1
        if ! "$SETTINGS" "$SCREEN_SIZE" >>"$LOG_DIR/wineboot.log" 2>&1; then
            echo "prefix settings failed, see $LOG_DIR/wineboot.log" >&2
            return 1
        fi
        cp "$SETTINGS" "$WINEPREFIX/.qenta-settings"
    fi
    # A server that outlives each program keeps the starts short; stopped in
    # cleanup, and gone by itself 30 s after its last program should cleanup not run.
    SERVER_STARTED=1
    wineserver -p30 >/dev/null 2>&1
    rm -rf "$QENTA_DIR"
    mkdir -p "$QENTA_DIR"
    find "$BUILD_DIR" -path "$WINEPREFIX" -prune -o -type f \( -name '*.exe' -o -name '*.dic' \) \
        -not -path '*/CMakeFiles/*' -print0 | xargs -0 -r cp -t "$QENTA_DIR"
}

# Clears what a test may leave on drive C: (hand-over files, or a directory in the place
# of one, settings, scratch).
reset_drive_c() {
    rm -rf "$WINEPREFIX"/drive_c/*.qnt
    rm -f "$WINEPREFIX/drive_c/QENTA_VIDEO.ini" "$WINEPREFIX/drive_c/QENTA_VIDEO_CAM4.ini"
    rm -rf "$QENTA_DIR"/*.log "$QENTA_DIR"/framework_scratch
}

# run_exe NAME.exe [ARGS...]: runs from C:\qenta (never a Unix directory: "\work"
# would land on the host), output to a file (a pipe would hang on a program that
# starts another). Its output goes to LOG_DIR, with the errors of the cd before it.
# A failure without output says which logs the program left: each harness opens its
# log first in main, so none means that the program never got there (a start Wine
# ended, or a process the Wine server killed: it ends with status 1, silently).
run_exe() {
    local exe=$1
    shift
    local out="$LOG_DIR/$CURRENT_TEST.out"
    (cd "$QENTA_DIR" && timeout "$TEST_TIMEOUT" wine "$exe" "$@") >"$out" 2>&1
    local status=$?
    [ $status -eq 124 ] && echo "timed out after ${TEST_TIMEOUT}s" >>"$out"
    if [ $status -ne 0 ] && [ ! -s "$out" ]; then
        local logs
        logs=$(cd "$QENTA_DIR" 2>/dev/null && ls -- *.log 2>/dev/null | tr '\n' ' ')
        echo "no output (status $status); logs in C:\\qenta: ${logs:-none}" >>"$out"
    fi
    return $status
}

test_handoff_delivers_record() { run_exe handoff_controller.exe; }
test_handoff_without_controller() { run_exe handoff_sender.exe no-controller; }
test_hidden_recognizer_takes_tasks() { run_exe recognizer_driver.exe hidden-task; }
test_single_instance() { run_exe recognizer_driver.exe single-instance; }
test_single_instance_hung() { run_exe recognizer_driver.exe single-instance-hung; }
test_visible_dialog_closes() { run_exe recognizer_driver.exe visible-close; }
test_framework_services() { run_exe framework_selftest.exe; }
test_start_recognizer_by_name() {
    # Its own directory, so that no real QENTA4.dic is started or overwritten.
    local dir="$QENTA_DIR/start-by-name"
    fresh_dir "$dir" || return 1
    cp "$QENTA_DIR/recognizer_driver.exe" "$dir/" && cp "$QENTA_DIR/marked_dialog.exe" "$dir/QENTA4.dic" || return 1
    run_exe start-by-name/recognizer_driver.exe start-by-name
}

# fresh_dir DIR: DIR empty and ready. A program of the test before may still be
# ending and writing its log there, so removal is tried again for a moment; a
# failure is said in the test's output.
fresh_dir() {
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        rm -rf "$1" 2>/dev/null && mkdir -p "$1" && return 0
        sleep 0.2
    done
    echo "cannot empty $1" >"$LOG_DIR/$CURRENT_TEST.out"
    return 1
}

# capture_screen FILE: the display as drawn, as a PNG. Not `xwd -root`: every Wine
# window has its own colormap, and xwd paints where such windows overlap black.
capture_screen() {
    import -display "$DISPLAY" -window root "$1" 2>/dev/null
}

# The controller with four stand-in recognizers (gaskor_driver.exe says what it
# checks), in its own directory so that no real recognizer is started. When the
# driver asks, a screenshot goes to LOG_DIR/gaskor.png.
# screenshot_on_request DIR NAME: when the driver creates DIR/NAME_screenshot.request,
# takes a picture of the display as LOG_DIR/NAME.png and answers NAME_screenshot.done.
screenshot_on_request() {
    local dir=$1 name=$2
    for _ in $(seq 1 1200); do
        if [ -e "$dir/${name}_screenshot.request" ]; then
            capture_screen "$LOG_DIR/$name.png"
            touch "$dir/${name}_screenshot.done"
            return 0
        fi
        sleep 0.1
    done
}

# measure_on_request DIR: for screen_driver.exe: whenever it writes
# DIR/screen_screenshot.request (a screen rectangle "x y width height"), takes a
# picture of the display and answers in DIR/screen_screenshot.done with the number
# of colours in that rectangle. The last picture of each rectangle is kept as
# LOG_DIR/TEST-X-Y.png. A request that names its picture ("x y width height NAME")
# is answered with the rectangle's pixels instead, in DIR/screen_pixels.rgb (3
# bytes a pixel, red first, rows top first); the last of each name is kept raw for
# keep_named_pictures.
measure_on_request() {
    local dir=$1
    rm -f "$LOG_DIR/$CURRENT_TEST"-*.png "$LOG_DIR/$CURRENT_TEST"-*.rgb
    for _ in $(seq 1 1200); do
        if [ -e "$dir/screen_screenshot.request" ]; then
            local x y w h name
            read -r x y w h name < <(tr -d '\r' <"$dir/screen_screenshot.request")
            if [ -n "$name" ]; then
                # Straight to raw pixels: a driver that waits for a repaint reads many times.
                import -display "$DISPLAY" -window root -crop "${w}x$h+$x+$y" -depth 8 "rgb:$dir/screen_pixels.rgb" \
                    2>/dev/null
                cp "$dir/screen_pixels.rgb" "$LOG_DIR/$CURRENT_TEST-$name.${w}x$h.rgb" 2>/dev/null
                : >"$dir/screen_screenshot.tmp"
            else
                local picture="$LOG_DIR/$CURRENT_TEST-$x-$y.png"
                capture_screen "$picture"
                identify -format '%k\n' "$picture[${w}x$h+$x+$y]" >"$dir/screen_screenshot.tmp" 2>/dev/null
            fi
            rm -f "$dir/screen_screenshot.request"
            mv "$dir/screen_screenshot.tmp" "$dir/screen_screenshot.done"
        fi
        sleep 0.1
    done
}

# input_on_request DIR: for a driver that works the display's own pointer and
# keyboard as the operator does: whenever it writes DIR/input.request, "click X Y" (a
# point of the Wine desktop) or "key NAME" (an xdotool key name), makes it with
# xdotool, so that the X server makes the events a mouse or a keyboard makes, focus and
# all; answers in DIR/input.done "done", or what failed.
input_on_request() {
    local dir=$1 what x y desktop answer
    for _ in $(seq 1 1200); do
        if [ -e "$dir/input.request" ]; then
            read -r what x y < <(tr -d '\r' <"$dir/input.request")
            rm -f "$dir/input.request"
            # The window Wine draws its desktop in: where the coordinates start.
            desktop=$(xdotool search --name ' - Wine desktop$' 2>/dev/null | head -n 1)
            if [ -z "$desktop" ]; then
                answer="no Wine desktop window"
            # Not --sync: it waits for a motion, and the pointer may be there already.
            # The X server takes the move and the click in order.
            elif [ "$what" = click ] && xdotool mousemove --window "$desktop" "$x" "$y" click 1 2>"$dir/input.err"; then
                answer=done
            elif [ "$what" = key ] && xdotool key "$x" 2>"$dir/input.err"; then
                answer=done
            else
                answer="cannot $what $x $y: $(head -n 1 "$dir/input.err" 2>/dev/null)"
            fi
            echo "$answer" >"$dir/input.tmp" && mv "$dir/input.tmp" "$dir/input.done"
        fi
        sleep 0.1
    done
}

# keep_named_pictures: the raw pictures measure_on_request kept, as
# LOG_DIR/TEST-NAME.png.
keep_named_pictures() {
    local raw
    for raw in "$LOG_DIR/$CURRENT_TEST"-*.rgb; do
        [ -e "$raw" ] || continue
        local base=${raw%.rgb}
        convert -size "${base##*.}" -depth 8 "rgb:$raw" "${base%.*}.png" 2>/dev/null && rm -f "$raw"
    done
}

# run_gaskor_driver [ARGS...]: GASKOR_DRIVER (default gaskor_driver.exe) against the
# controller and four stand-in recognizers.
# With "quit-order HOW" the stand-in of all four cameras, quit_order_recognizer.exe,
# is QENTA1.dic and no other recognizer program exists; with "lock-failure" the
# controller is its test build whose photograph lock fails for one size; with
# "missing-recognizer" there is no QENTA2.dic or QENTA3.dic.
run_gaskor_driver() {
    local driver=${GASKOR_DRIVER:-gaskor_driver.exe}
    local dir="$QENTA_DIR/gaskor"
    fresh_dir "$dir" || return 1
    local gaskor program=gaskor.exe
    [ "${1:-}" = lock-failure ] && program=gaskor_lock_failure.exe
    gaskor=$(find "$QENTA_DIR" -maxdepth 1 -iname "$program" | head -n 1)
    [ -n "$gaskor" ] || { echo "no $program in the build" >"$LOG_DIR/$CURRENT_TEST.out"; return 1; }
    cp "$gaskor" "$dir/Gaskor.exe" && cp "$QENTA_DIR/$driver" "$dir/" ||
        { echo "cannot copy the programs into $dir" >"$LOG_DIR/$CURRENT_TEST.out"; return 1; }
    local n
    if [ "${1:-}" = quit-order ]; then
        cp "$QENTA_DIR/quit_order_recognizer.exe" "$dir/QENTA1.dic" || return 1
    else
        for n in 1 2 3 4; do
            [ "${1:-}" = missing-recognizer ] && [ $n != 1 ] && [ $n != 4 ] && continue
            cp "$QENTA_DIR/fake_recognizer.exe" "$dir/QENTA$n.dic" || return 1
        done
    fi
    [ $# -eq 0 ] && rm -f "$LOG_DIR/gaskor.png"
    screenshot_on_request "$dir" gaskor &
    local watcher=$!
    measure_on_request "$dir" &
    local measurer=$!
    input_on_request "$dir" &
    local operator=$!
    local out="$LOG_DIR/$CURRENT_TEST.out"
    (cd "$dir" && timeout "$TEST_TIMEOUT" wine "$driver" "$@" >"$out" 2>&1)
    local status=$?
    [ $status -eq 124 ] && echo "timed out after ${TEST_TIMEOUT}s" >>"$out"
    kill "$watcher" "$measurer" "$operator" 2>/dev/null
    wait "$watcher" "$measurer" "$operator" 2>/dev/null
    keep_named_pictures
    for n in 1 2 3 4; do
        [ -f "$dir/fake_recognizer$n.log" ] && sed "s/^/[QENTA$n.dic] /" "$dir/fake_recognizer$n.log" >>"$out"
    done
    [ -f "$dir/quit_order.log" ] && sed "s/^/[QENTA1.dic] /" "$dir/quit_order.log" >>"$out"
    return $status
}
test_pirvel_tasks() { run_exe pirvel_driver.exe tasks; }
test_pirvel_camera3() { run_exe pirvel_driver.exe camera3; }
test_pirvel_reads_code() { run_exe pirvel_driver.exe reads-code; }
test_pirvel_output_on_quit() { run_exe pirvel_driver.exe output-on-quit; }
test_tundrel_tasks() { run_exe tundrel_driver.exe tasks; }
test_tundrel_settings() { run_exe tundrel_driver.exe settings; }
test_tundrel_camera4() { run_exe tundrel_driver.exe camera4; }
test_tundrel_camera4_settings() { run_exe tundrel_driver.exe camera4-settings; }
test_tundrel_reads_code() { run_exe tundrel_driver.exe reads-code; }
test_tundrel_quit_together() {
    local TEST_TIMEOUT=400 # 50 starts of two programs, slow on a loaded machine
    run_exe tundrel_driver.exe quit-together
}
test_tundrel_output_on_quit() { run_exe tundrel_driver.exe output-on-quit; }
# The library-test button works on drive D:, here a directory of the prefix's C:.
test_tundrel_recog_lib() {
    local drive="$QENTA_DIR/d-drive"
    rm -rf "$drive" && mkdir -p "$drive/work" || return 1
    ln -sfn "$drive" "$WINEPREFIX/dosdevices/d:" || return 1
    run_exe tundrel_driver.exe recog-lib
    local status=$?
    rm -f "$WINEPREFIX/dosdevices/d:"
    return $status
}
test_tundrel_open_single() { run_exe tundrel_driver.exe open-single; }
test_gaskor_controller() { run_gaskor_driver; }
test_gaskor_close_during_browse() { run_gaskor_driver close-during-browse; }
test_gaskor_cancel_during_browse() { run_gaskor_driver close-during-browse cancel; }
# Esc and Enter pressed on the controller, clicked in front of the open browser.
test_gaskor_esc_during_browse() { run_gaskor_driver close-during-browse esc; }
test_gaskor_enter_during_browse() { run_gaskor_driver close-during-browse enter; }
# The browser put behind the controller by a click, the button, then the close box.
test_gaskor_lost_browser() { run_gaskor_driver lost-browser; }
# The operator's screen: layout, measured strings and caption; the dialogs drawn;
# the codes the same after one repaint and after ten.
# The dialogs were once taken for black under Wine: it was the `xwd -root` capture
# (see capture_screen); read as drawn, both show their caption, text and buttons.
test_gaskor_screen_layout() { GASKOR_DRIVER=screen_driver.exe run_gaskor_driver layout; }
test_gaskor_dialogs_drawn() { GASKOR_DRIVER=screen_driver.exe run_gaskor_driver dialogs; }
test_gaskor_repaint_steady() { GASKOR_DRIVER=screen_driver.exe run_gaskor_driver repaint; }
# After a load, a repaint with erase, a minimize and restore, moves partly off the
# display and back, and a window over it: the drawing area as before, pixel for pixel.
test_gaskor_repaint_survives() {
    local TEST_TIMEOUT=120 # a failing check waits out its deadline for each operation
    GASKOR_DRIVER=screen_driver.exe run_gaskor_driver survive
}
# A photograph larger than the drawing area: cut at its edges and kept off the controls.
test_gaskor_oversized_photo() {
    local TEST_TIMEOUT=120 # many screenshots; slow on a loaded machine
    GASKOR_DRIVER=screen_driver.exe run_gaskor_driver oversized
}
# A text file and a JPEG cut short among a load's photographs: named in messages, their
# places framed and saying so, the others handed over and answered.
test_gaskor_undecodable_photo() { GASKOR_DRIVER=screen_driver.exe run_gaskor_driver undecodable; }
# The directory line: a folder name with "&", a refused folder, one with a name missing.
test_gaskor_directory_line() { GASKOR_DRIVER=screen_driver.exe run_gaskor_driver directory; }
test_gaskor_quit_order_close() { run_gaskor_driver quit-order close; }
test_gaskor_quit_order_esc() { run_gaskor_driver quit-order esc; }
test_gaskor_quit_order_enter() { run_gaskor_driver quit-order enter; }
test_gaskor_lock_failure() { run_gaskor_driver lock-failure; }
test_gaskor_late_answers() { run_gaskor_driver late-answers; }
test_gaskor_answers_in_wait() { run_gaskor_driver answers-in-wait; }
# Recognizer programs missing at the start, put in place, one taken away again: the
# operator told of each once each time it cannot be started, never at each load.
test_gaskor_missing_recognizer() { run_gaskor_driver missing-recognizer; }
# Two held photographs whose files cannot be written: each reported with its own error.
test_gaskor_write_failures() { run_gaskor_driver write-failures; }

# The controller quit and started again at once, ROUNDS times in this prefix, with the
# four real recognizers: none may end by itself or leave a recognizer behind.
test_gaskor_quick_restart() {
    local out="$LOG_DIR/$CURRENT_TEST.out"
    local dir="$QENTA_DIR/restart"
    fresh_dir "$dir" || return 1
    local name
    for name in Gaskor.exe QENTA1.dic QENTA2.dic QENTA3.dic QENTA4.dic restart_driver.exe; do
        local file
        file=$(find "$QENTA_DIR" -maxdepth 1 -iname "$name" | head -n 1)
        [ -n "$file" ] || { echo "no $name in the build" >"$out"; return 1; }
        cp "$file" "$dir/$name" || return 1
    done
    (cd "$dir" && timeout 600 wine restart_driver.exe "${QENTA_RESTART_ROUNDS:-40}" >"$out" 2>&1)
    local status=$?
    [ $status -eq 124 ] && echo "timed out after 600s" >>"$out"
    return $status
}

# The whole system: Gaskor with the four real recognizers reads the photographs of
# three containers, rendered natively by render_load (from the native build next to
# this one, or QENTA_RENDER_LOAD). With MODE (system_driver.exe says what each
# checks): late-recognizer, oversized-side, hung-recognizer, killed-recognizer,
# hung-at-start, second-controller; with unstoppable-recognizer the controller is its
# test build whose stop of a recognizer is always refused.
run_system_driver() {
    local out="$LOG_DIR/$CURRENT_TEST.out"
    local render=${QENTA_RENDER_LOAD:-$BUILD_DIR/../native/tests/load/render_load}
    local dir="$QENTA_DIR/system"
    rm -rf "$dir" && mkdir -p "$dir/six" "$dir/four" "$dir/other" || return 1
    [ -x "$render" ] || { echo "no $render: build the native tree first" >"$out"; return 1; }
    "$render" "$dir/six" 5 >"$out" 2>&1 && "$render" "$dir/four" 12 >>"$out" 2>&1 &&
        "$render" "$dir/other" 54 >>"$out" 2>&1 || return 1
    local name program=Gaskor.exe
    [ "${1:-}" = unstoppable-recognizer ] && program=gaskor_stop_refused.exe
    for name in Gaskor.exe QENTA1.dic QENTA2.dic QENTA3.dic QENTA4.dic system_driver.exe; do
        local file source=$name
        [ "$name" = Gaskor.exe ] && source=$program
        file=$(find "$QENTA_DIR" -maxdepth 1 -iname "$source" | head -n 1)
        [ -n "$file" ] || { echo "no $source in the build" >>"$out"; return 1; }
        cp "$file" "$dir/$name" || return 1
    done
    [ $# -eq 0 ] && rm -f "$LOG_DIR/system.png"
    screenshot_on_request "$dir" system &
    local watcher=$!
    (cd "$dir" && timeout 240 wine system_driver.exe "$@" >>"$out" 2>&1)
    local status=$?
    [ $status -eq 124 ] && echo "timed out after 240s" >>"$out"
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    return $status
}
test_whole_system() { run_system_driver; }
test_system_late_recognizer() { run_system_driver late-recognizer; }
test_system_oversized_side() { run_system_driver oversized-side; }
test_system_hung_recognizer() { run_system_driver hung-recognizer; }
test_system_killed_recognizer() { run_system_driver killed-recognizer; }
test_system_hung_at_start() { run_system_driver hung-at-start; }
test_system_unstoppable_recognizer() { run_system_driver unstoppable-recognizer; }
test_system_second_controller() { run_system_driver second-controller; }

mkdir -p "$LOG_DIR"
rm -f "$LOG_DIR"/*.out
setup_failed() {
    echo "$1" >&2
    echo "0 passed, ${#TESTS[@]} failed"
    exit 1
}
start_virtual_display "$SCREEN_SIZE" "$LOG_DIR/xvfb.log" || setup_failed "cannot start Xvfb"
prepare_prefix || setup_failed "cannot prepare the Wine prefix"

passed=0
failed=0
for CURRENT_TEST in "${TESTS[@]}"; do
    if ! declare -F "test_$CURRENT_TEST" >/dev/null; then
        echo "FAIL $CURRENT_TEST (no such test)"
        failed=$((failed + 1))
        continue
    fi
    reset_drive_c
    start=$(date +%s%N)
    "test_$CURRENT_TEST"
    status=$?
    elapsed=$((($(date +%s%N) - start) / 100000000))
    seconds="$((elapsed / 10)).$((elapsed % 10))"
    if [ $status -eq 0 ]; then
        echo "PASS $CURRENT_TEST (${seconds}s)"
        passed=$((passed + 1))
    else
        echo "FAIL $CURRENT_TEST (status $status, ${seconds}s); output:"
        if [ -e "$LOG_DIR/$CURRENT_TEST.out" ]; then
            sed 's/^/    /' "$LOG_DIR/$CURRENT_TEST.out"
        else
            echo "    (no output file)"
        fi
        failed=$((failed + 1))
        # A program left running must not spoil the next test.
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
        wineserver -p30 >/dev/null 2>&1
    fi
done

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
