#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts the disc's front end, carried in .discfront/, with the disc's root as its working folder.
# A desktop offers to run this file when the disc is inserted. Media that show no execute bits
# run it as `sh autorun.sh`: the front end then runs from a private copy of .discfront/.
disc=$(cd "$(dirname "$0")" && pwd) || exit 1
cd "$disc" || exit 1
bundle=$disc/.discfront

# Only the disc's own Qt pieces may load: the host's plugins would need the host's Qt, and the
# disc carries the X11 platform alone (on Wayland desktops it runs through XWayland).
unset QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH
case ${QT_QPA_PLATFORM-} in
xcb | xcb:*) ;;
*) export QT_QPA_PLATFORM=xcb ;;
esac

if [ -x "$bundle/discfront" ]; then
    exec "$bundle/discfront" "$@"
fi

# The medium shows no execute bits or forbids running programs. Copy .discfront/ once into a
# folder of the user's own, keyed by what it holds, and run it from there; qt.conf and the
# libraries travel with the program, so it finds them beside itself as on the disc.
if [ ! -r "$bundle/discfront" ]; then
    echo "autorun.sh: $bundle/discfront is missing or unreadable" >&2
    exit 1
fi
# Plain files only: a FIFO among the artwork would hold cat forever.
key=$( (cd "$bundle" && ls -lnRL . && find artwork -maxdepth 1 -type f -exec cat -- {} + 2>/dev/null) |
    cksum | cut -d' ' -f1)
for base in "${XDG_RUNTIME_DIR-}" "${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}"; do
    [ -n "$base" ] || continue
    private=$base/discfront/$key
    if [ ! -x "$private/discfront" ]; then
        (umask 077 && mkdir -p "$base/discfront") 2>/dev/null || continue
        if [ -L "$base/discfront" ] || [ ! -O "$base/discfront" ]; then
            continue
        fi
        partial=$(mktemp -d "$base/discfront/.partial.XXXXXX") || continue
        if cp -R "$bundle/." "$partial/" && chmod -R u+w "$partial" &&
            chmod u+x "$partial/discfront"; then
            rm -rf "$private" # an unusable earlier copy
            mv "$partial" "$private" || rm -rf "$partial"
        else
            rm -rf "$partial"
            continue
        fi
    fi
    if [ -x "$private/discfront" ]; then
        exec "$private/discfront" "$@"
    fi
done
echo "autorun.sh: cannot run the front end from this disc or from a copy of it" >&2
exit 126
