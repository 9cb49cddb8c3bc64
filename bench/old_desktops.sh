#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc's start on an older system against a current one, side by side on this machine: the
# demo disc as the maker makes it, started by `sh autorun.sh` in the minimal roots of Debian 11
# and 12 that scripts/check-disc-on-debian-releases.sh keeps, from the spawn to its window drawn
# on an X server outside (bench_window_shown). Goals, as pairwise medians:
#   Debian 11 (on the carried C library) at most 1.2x Debian 12;
#   Debian 12 at most 1.02x the same disc without the carried C library (.discfront/runtime gone,
#   so autorun.sh starts the program as before it carried one).
# Usage: bash bench/old_desktops.sh [BUILD_DIR]   (as root; BENCH_RUNS, default 15)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/x_session.sh"
build=$(realpath -m "${1:-$repo/build}")
runs=${BENCH_RUNS:-15}
roots=$build/debian-roots
[[ $(id -u) -eq 0 ]] || { echo "needs root (chroot)" >&2; exit 1; }
cmake --build "$build" -j2 --target discfront-make-disc disc-bundle demo-disc bench_window_shown \
    >/dev/null
begin_x_session

# The demo disc as the maker makes it, and the same without the runtime folder.
demo=$build/demo-disc art=$repo/assets/demo
"$build/discfront-make-disc" --videos "$demo/mpeg/li" --logo "$demo/a" \
    --player "$demo/mpeg/DMPEG" --background "$art/background.png" \
    --credits "$art/credits.png" --credits-text "$(cat "$art/credits.txt")" "$work/disc" >/dev/null
[[ -f $roots/bullseye.stamp && -f $roots/bookworm.stamp ]] ||
    bash "$repo/scripts/check-disc-on-debian-releases.sh" "$work/disc" "$roots" >/dev/null
cp -a "$work/disc" "$work/before"
rm -rf "$work/before/.discfront/runtime"

Xvfb -displayfd 3 -br -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# shown ROOT DISC: milliseconds from `sh autorun.sh` in ROOT, with DISC mounted, to its window.
shown() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    "$build/bench/bench_window_shown" unshare -m --propagation private -- bash -c '
        set -e
        mkdir -p "$1/media/disc" "$1/tmp/.X11-unix"
        mount --bind "$2" "$1/media/disc"
        mount --bind /tmp/.X11-unix "$1/tmp/.X11-unix"
        mount -t proc proc "$1/proc"
        exec chroot "$1" env -i DISPLAY="$3" HOME=/root PATH=/usr/bin:/bin \
            sh -c "cd /media/disc && exec sh autorun.sh"
    ' start "$1" "$2" "$DISPLAY" 2>/dev/null
}

echo "== the disc's start, spawn to window drawn, $runs rounds, each: Debian 12 without the"
echo "   carried C library, Debian 12, Debian 11"
shown "$roots/bookworm" "$work/disc" >/dev/null # warms the caches
shown "$roots/bullseye" "$work/disc" >/dev/null
# Each round starts the three in another order, so none gains from its place in the round.
roots_of=("$roots/bookworm" "$roots/bookworm" "$roots/bullseye")
discs_of=("$work/before" "$work/disc" "$work/disc")
: >"$work/times"
for round in $(seq "$runs"); do
    times=()
    for step in 0 1 2; do
        i=$(((round + step) % 3))
        times[i]=$(shown "${roots_of[i]}" "${discs_of[i]}")
    done
    echo "${times[*]}" >>"$work/times"
done
awk '
    function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { before[NR] = $1; now[NR] = $2; old[NR] = $3; carried[NR] = $2 / $1; older[NR] = $3 / $2 }
    END {
        printf "  Debian 12 without the runtime folder: %.1f ms (median)\n", median(before, NR)
        printf "  Debian 12:                            %.1f ms\n", median(now, NR)
        printf "  Debian 11 (carried C library):        %.1f ms\n", median(old, NR)
        printf "  Debian 12 against before, pairwise:   %.3fx (goal <= 1.02)\n", median(carried, NR)
        printf "  Debian 11 against Debian 12, pairwise: %.3fx (goal <= 1.2)\n", median(older, NR)
    }' "$work/times"
