#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The slower check with a real screen reader, outside the default tests: Orca on openbox under
# Xvfb, speaking through speech-dispatcher into a file instead of a sound device. Walks the
# window from the keyboard (Tab to VIEW, Enter, Tab, Tab, Down, Enter) and checks what was said:
# the focused word, the lists, the first video, and nothing about a row that had no focus.
# Usage: bash scripts/screen-reader-check.sh [build/app/discfront]
# Needs orca, speech-dispatcher, openbox, at-spi2-core, Xvfb, xdotool and imagemagick (apt-get
# install); about a minute.
set -euo pipefail
source "$(dirname "$0")/lib/x_session.sh"
program=$(realpath "${1:-build/app/discfront}")
for tool in Xvfb openbox orca speech-dispatcher dbus-run-session xdotool convert; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
begin_x_session
start_xvfb 1280x720

# A disc of three videos and a player that records what it was given.
disc=$work/disc
mkdir -p "$disc/a" "$disc/mpeg/li" "$disc/mpeg/more" "$disc/MPEG"
convert -size 105x105 xc:navy "BMP3:$work/frame.bmp"
for i in $(seq -w 0 719); do ln "$work/frame.bmp" "$disc/a/f$i.bmp"; done
for name in colour_bars.mpg sea.mpg tide.mpg; do : >"$disc/mpeg/li/$name"; done
cat >"$disc/MPEG/DMPEG" <<SH
#!/bin/sh
printf '%s\n' "\$@" >'$work/played'
SH
chmod +x "$disc/MPEG/DMPEG"

# speech-dispatcher's generic module writes each utterance to a file.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
spoken=$work/spoken.txt
: >"$spoken"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "log" "sd_generic" "log.conf"
DefaultModule log
AudioOutputMethod "libao"
CONF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/log.conf" <<CONF
GenericExecuteSynth "echo \"\$DATA\" >> $spoken"
AddVoice "en" "MALE1" "default"
CONF
echo "default_driver=null" >"$HOME/.libao" # no sound device: the module's audio goes nowhere

cat >"$work/session.sh" <<'SH'
set -u
/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus=$!
openbox >/dev/null 2>&1 &
wm=$!
speech-dispatcher -d -t 10 >/dev/null 2>&1 # leaves by itself once nothing speaks
gsettings set org.gnome.desktop.interface toolkit-accessibility true 2>/dev/null || true
orca --replace >"$WORK/orca.log" 2>&1 &
reader=$!
sleep 6
(cd "$DISC" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$PROGRAM") >"$WORK/app.log" 2>&1 &
app=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^discfront$' | head -n 1)
sleep 3
xdotool windowactivate --sync "$window" 2>/dev/null || true
step() { echo "--- $1" >>"$SPOKEN"; xdotool key "$2"; sleep 2; }
step "Tab to CD" Tab
step "Tab to VIEW" Tab
step "Enter on VIEW" Return
step "Tab to Folders" Tab
step "Tab to Videos" Tab
step "Down" Down
step "Enter" Return
kill "$app" "$reader" "$wm" "$bus" 2>/dev/null
SH
WORK=$work DISC=$disc PROGRAM=$program SPOKEN=$spoken \
    dbus-run-session -- bash "$work/session.sh" || true
[[ -n ${KEEP_LOGS:-} ]] && cp "$work"/*.log "$KEEP_LOGS"/ 2>/dev/null
echo "What was spoken:"
cat "$spoken"
said() { sed -n "/^--- $1\$/,/^---/p" "$spoken" | grep -v '^---' | grep -qi -- "$2"; }
check "Tab names CD and what it does" said "Tab to CD" "file manager"
check "Tab names VIEW" said "Tab to VIEW" "VIEW"
# Orca 43 says nothing when the focused VIEW turns HIDE; above all it must name no folder row.
check "Enter on VIEW speaks no folder row" eval '! said "Enter on VIEW" "open folder\|List"'
check "Tab names the folder list" said "Tab to Folders" "Folders"
check "Tab names the video list" said "Tab to Videos" "Videos"
check "Down names the first video" said "Down" "colour_bars"
check "Enter plays it" grep -q "colour_bars.mpg" "$work/played"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
