#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks and the demo disc, then measures start-up, the animation tick, opening a
# large folder and the running program's processor time, each against a baseline measured in the
# same run.
# Usage: bash bench/run.sh [BUILD_DIR]   (default: build/ of this repository)
# BENCH_RUNS, BENCH_TICKS and BENCH_CPU_SECONDS shorten or lengthen the parts (15, 2000, 60).
# BENCH_CPU (default 0) is the one processor everything is measured on; empty leaves all free.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/x_session.sh"
build=$(realpath -m "${1:-$repo/build}")
runs=${BENCH_RUNS:-15}
ticks=${BENCH_TICKS:-2000}
seconds=${BENCH_CPU_SECONDS:-60}
pin=${BENCH_CPU-0}

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/deps.sh --test" >&2; exit 1; }
done

[[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build"
cmake --build "$build" -j2 --target bench demo-disc window-layout-file
bin=$build/bench
load_layout "$build/window-layout.txt"

# On one processor: in a virtual machine, waking the X server on an idle second processor costs
# far more than the drawing it is woken for, and varies with whatever else the machine runs.
[[ -z $pin ]] || taskset -cp "$pin" $$ >/dev/null
disc=$build/demo-disc

started=()
work=$(mktemp -d)
# Last started first: the X server goes after its clients, which would complain of it gone.
cleanup() {
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null || true
        wait "${started[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work # quiets Qt's warning about a missing one
log=$work/log

start_xvfb 1280x1024
xvfb=$xvfb_pid
started+=("$xvfb")

# Bench output goes to the log; all but the closing table's rows are shown as they come.
show() { tee -a "$log" | awk '!/^row\|/ { print; fflush() }'; }

echo "== start-up: spawn to first paint and peak RSS, median of $runs runs each, in $disc"
for platform in xcb offscreen; do
    (cd "$disc" && QT_QPA_PLATFORM=$platform "$bin/bench_startup_runner" "$platform" "$runs" \
        "$bin/bench_startup_discfront" "$bin/bench_startup_bare --text" "$bin/bench_startup_bare") | show
done

if [[ -x $bin/bench_window_map_runner ]] && command -v dbus-daemon >/dev/null; then
    echo "== the program itself: spawn to its first window, with a live session bus, xcb"
    bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 | tr '\n' ' ')
    started+=("$(echo "$bus" | cut -d' ' -f2)")
    (cd "$disc" && QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=${bus%% *} \
        "$bin/bench_window_map_runner" "$runs" "$build/discfront" \
        "$bin/bench_startup_bare --text --stay") | show
fi

if [[ -x $bin/bench_startup_disc && -d $build/disc-bundle/.discfront ]]; then
    echo "== the disc's own libraries: start-up on a copy of .discfront/ against the system's Qt, xcb"
    bundled=$work/disc-bundle/.discfront
    mkdir -p "$bundled"
    cp -R "$build/disc-bundle/.discfront/." "$bundled/"
    cp "$bin/bench_startup_disc" "$bundled/"
    (cd "$disc" && QT_QPA_PLATFORM=xcb BENCH_TIME_GOAL="<= 1.05" BENCH_MEMORY_GOAL="<= 1.05" \
        "$bin/bench_startup_runner" "disc's libraries" "$runs" \
        "$bundled/bench_startup_disc" "$bin/bench_startup_discfront") | show
    size() { du -sb "$@" | awk '{ s += $1 } END { printf "%.1f MB", s / 1e6 }'; }
    echo "  .discfront/: $(size "$build/disc-bundle/.discfront"), of which ICU data" \
        "$(size "$build/disc-bundle/.discfront/lib"/libicudata.so.*)"
    if command -v xorriso >/dev/null; then
        xorriso -as mkisofs -quiet -r -J -joliet-long -V DISCFRONT -o "$work/bundle.iso" \
            "$build/disc-bundle" 2>/dev/null
        echo "  .discfront/ and autorun.sh alone as a disc image: $(size "$work/bundle.iso")"
    fi
fi

echo "== tick: Timer1Timer + Image1->repaint() against QImage::load of the same frame"
for platform in offscreen xcb; do
    (cd "$disc" && QT_QPA_PLATFORM=$platform "$bin/bench_tick" "$ticks") | show
done

echo "== opening a large folder in the browser, up to its rows painted, against a plain listing"
# In memory where the machine has it: making and removing 100,000 entries on a disk takes minutes.
list_tmp=$work
[[ -d /dev/shm && -w /dev/shm ]] && list_tmp=$(mktemp -d /dev/shm/discfront-bench-XXXXXX)
for platform in offscreen xcb; do
    TMPDIR=$list_tmp QT_QPA_PLATFORM=$platform "$bin/bench_list_fill" | show
done
[[ $list_tmp == "$work" ]] || rm -rf "$list_tmp"

echo "== the publisher's window: a new background to the preview's repaint, against a label showing it"
for platform in offscreen xcb; do
    QT_QPA_PLATFORM=$platform "$bin/bench_preview_update" | show
done

echo "== tick on a disc whose frames folder is \"A\" against one whose is \"a\", roots of 100,000 entries"
case_tmp=$work
[[ -d /dev/shm && -w /dev/shm ]] && case_tmp=$(mktemp -d /dev/shm/discfront-bench-XXXXXX)
(cd "$disc" && TMPDIR=$case_tmp QT_QPA_PLATFORM=offscreen "$bin/bench_case_tick" "$ticks") | show
[[ $case_tmp == "$work" ]] || rm -rf "$case_tmp"

echo "== processor time of build/app/discfront animating under Xvfb, ${seconds} s at each step"
clock_ticks=$(getconf CLK_TCK)
# utime + stime, fields 14 and 15 of /proc/PID/stat, counted after the command name.
cpu() {
    local stat fields
    read -r stat <"/proc/$1/stat"
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    echo $((fields[11] + fields[12]))
}
# The frame numbers the program opens over about a second, to see which step it animates at.
opened() {
    command -v strace >/dev/null || { echo "(strace missing: step not checked)"; return; }
    timeout 1.5 strace -qq -f -e trace=openat -p "$1" 2>&1 |
        grep -o 'frame[0-9]*\.bmp' | tr -dc '0-9\n' | sed 's/^0*\([0-9]\)/\1/' | tr '\n' ' ' || true
}
# Percentages of one core used by the program, the idle bare window and the X server.
measure() {
    local step=$1 a0 b0 x0 t0 a1 b1 x1 t1
    echo "  frames opened at step $step: $(opened "$app")"
    a0=$(cpu "$app") b0=$(cpu "$bare") x0=$(cpu "$xvfb") t0=$(date +%s.%N)
    sleep "$seconds"
    a1=$(cpu "$app") b1=$(cpu "$bare") x1=$(cpu "$xvfb") t1=$(date +%s.%N)
    awk -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v x=$((x1 - x0)) -v hz="$clock_ticks" \
        -v t0="$t0" -v t1="$t1" -v step="$step" 'BEGIN {
        s = (t1 - t0) * hz / 100
        printf "  step %d: discfront %.2f%%, idle bare window %.2f%%, Xvfb %.2f%% of one core over %.1f s\n",
            step, a / s, b / s, x / s, t1 - t0
        printf "row|processor time at step %d, xcb|%.2f %%|%.2f %%|%s|< 1 %%\n",
            step, a / s, b / s, (b > 0 ? sprintf("%.1f", a / b) : "n/a (idle 0)")
    }' | show
}

(cd "$disc" && QT_QPA_PLATFORM=xcb exec "$build/app/discfront") &
app=$!
started+=("$app")
QT_QPA_PLATFORM=xcb "$bin/bench_startup_bare" --stay &
bare=$!
started+=("$bare")
find_window discfront 10 || { echo "FAILED: the program's window did not appear" >&2; exit 1; }
sleep 2 # past start-up
measure 5
# Three right presses on the logo: 5 -> 10 -> 15 -> 20.
for _ in 1 2 3; do
    click_on Image1 3
    sleep 0.3
done
xdotool mousemove 1279 1023 # away, so no hint pops up over the logo
sleep 1
measure 20

echo
echo "== summary (ratio = value / baseline measured in the same run)"
{
    echo "what|value|baseline|ratio|goal"
    grep '^row|' "$log" | cut -d'|' -f2-
} | column -t -s'|'
