#!/usr/bin/env bash
# MATE's screen saver with the package that scripts/test-packaging.sh built in the given tree
# (default: build/), installed here and removed again at the end. Under an Xvfb and a session bus
# of its own, with the Driftglow theme chosen in gsettings, activation starts the installed
# executable in the window MATE made; the screen (a capture of the framebuffer) shows the scene
# in every quarter and moves, Driftglow shows no window of its own, and deactivation ends it
# within a second. Then the preview of mate-screensaver-preferences shows the scene in its
# preview area, drawn the same way, and ends when the preferences end.
# Screenshots are kept in $DRIFTGLOW_MATE_SHOTS (default: a temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
deb=$(ls "$build"/driftglow_*.deb 2>/dev/null) || { echo "no package in $build: run scripts/test-packaging.sh $build first" >&2; exit 1; }
source scripts/xvfb.sh
start_test_session "MATE" 800x600
# A session bus of its own, where gsettings, the daemon and its command meet. It starts after the
# session's folders are set, so that the settings service it starts writes where the daemon reads.
# The GIO file daemon it starts for the preferences mounts nothing in the scratch folder.
export GVFS_DISABLE_FUSE=1
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
# What a MATE session sets: the screen-saver entries are shown only in MATE.
export XDG_CURRENT_DESKTOP=MATE
# No accessibility bus: started from the session bus, it outlives it and would be left running.
export NO_AT_BRIDGE=1
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq -o DPkg::Lock::Timeout=300 "./$deb" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get remove -y -qq -o DPkg::Lock::Timeout=300 driftglow >/dev/null; end_test_session' EXIT
shots=${DRIFTGLOW_MATE_SHOTS:-$work/shots}
mkdir -p "$shots"
hack=/usr/libexec/xscreensaver/driftglow
[ -x "$hack" ] || fail "$hack is not installed"

# Mean red and blue of each quarter of a picture, one line each.
quarters() { convert "$1" -crop 2x2@ +repage -format '%[fx:mean.r] %[fx:mean.b]\n' info:; }
# Whether every quarter shows the scene: dark blue water, blue above red and not black.
scene_everywhere() { quarters "$1" | awk '{ if (!($2 > $1 && $2 > 0.02 && $2 < 0.5)) bad = 1 } END { exit bad }'; }
# Whether the process runs: a zombie has ended, only its parent has not reaped it yet.
running() { local state; state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]; }
# The Driftglow child of a process, once it runs (up to 10 s): its pid in $saver. MATE runs the
# desktop entry's command, found in its hack folders: the installed executable through its link.
find_saver() {
  saver=""
  for _ in $(seq 100); do
    saver=$(pgrep -P "$1" -x driftglow | head -n 1 || true)
    [ -n "$saver" ] && break
    sleep 0.1
  done
  [ -n "$saver" ] || return 1
  [ "$(readlink /proc/"$saver"/exe)" = "$(readlink -f "$hack")" ] ||
    fail "the saver runs $(readlink /proc/"$saver"/exe), not the installed $(readlink -f "$hack")"
}
# The window the saver was given by MATE.
given_window() {
  local target
  target=$(tr '\0' '\n' </proc/"$saver"/environ | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  [ -n "$target" ] || fail "$1: the saver has no XSCREENSAVER_WINDOW"
  echo "$target"
}
# The window the saver was given and the one it draws in: that window's only child, covering it.
check_target_window() {
  local target size child
  target=$(given_window "$1")
  size=$(xwininfo -id "$target" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w "x" h }')
  child=$(xwininfo -id "$target" -children | awk '/^ +0x/ { print $(NF - 1) }')
  [ "$(wc -w <<<"$child")" = 1 ] || fail "$1: MATE's window $target has children: ${child:-none}"
  [[ $child == ${size}+0+0 ]] || fail "$1: the saver's window $child does not cover MATE's $size"
  [ -z "$(xdotool search --onlyvisible --classname driftglow 2>/dev/null)" ] || fail "$1: the saver shows a window of its own"
  echo "  $1: draws into MATE's window $target ($size), no window of its own"
}
# Takes captures until one shows the scene in every quarter (a loaded machine draws late).
expect_scene_everywhere() {
  for _ in $(seq 60); do
    screen_shot "$1"
    scene_everywhere "$1" && return 0
    sleep 0.5
  done
  fail "$2: $1 does not show the scene in every quarter: $(quarters "$1" | tr '\n' ' ')"
}
# How many pixels of two pictures differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

gsettings set org.mate.screensaver themes "['screensavers-driftglow']"
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver lock-enabled false
gsettings set org.mate.screensaver idle-activation-enabled false

echo "== mate-screensaver: activation and deactivation"
mate-screensaver --no-daemon >"$work/mate-screensaver.log" 2>&1 &
daemon=$!
pids+=("$daemon")
for _ in $(seq 100); do mate-screensaver-command --query >/dev/null 2>&1 && break; sleep 0.1; done
mate-screensaver-command --query >/dev/null 2>&1 || { cat "$work/mate-screensaver.log"; fail "the daemon did not start"; }
mate-screensaver-command --activate
find_saver "$daemon" || { cat "$work/mate-screensaver.log"; fail "activation did not start $hack"; }
echo "  activation started: $(tr '\0' ' ' </proc/"$saver"/cmdline)"
expect_scene_everywhere "$shots/mate-active.png" "activated"
check_target_window activated
sleep 1
screen_shot "$shots/mate-later.png"
moved=$(differing "$shots/mate-active.png" "$shots/mate-later.png")
[ "$moved" -ge 1000 ] || fail "the scene stands still: captures 1 s apart differ in $moved pixels"
echo "  the screen shows the scene in every quarter; 1 s later $moved pixels differ"
mate-screensaver-command --deactivate
for _ in $(seq 10); do running "$saver" || break; sleep 0.1; done
running "$saver" && fail "the saver still runs 1 s after deactivation"
echo "  deactivation ended the saver within a second"
mate-screensaver-command --exit >/dev/null 2>&1 || true

echo "== mate-screensaver-preferences: the preview"
mate-screensaver-preferences >"$work/preferences.log" 2>&1 &
preferences=$!
pids+=("$preferences")
find_saver "$preferences" || { cat "$work/preferences.log"; fail "the preferences did not start a preview"; }
read -r x y w h < <(xwininfo -id "$(given_window preview)" | awk '/Absolute upper-left X/ { x = $NF }
  /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
for _ in $(seq 60); do
  screen_shot "$shots/preferences.png"
  convert "$shots/preferences.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/preview.png"
  scene_everywhere "$shots/preview.png" && break
  sleep 0.5
done
scene_everywhere "$shots/preview.png" ||
  fail "the preview area ${w}x${h}+${x}+${y} does not show the scene: $(quarters "$shots/preview.png" | tr '\n' ' ')"
echo "  the preview area ${w}x${h}+${x}+${y} shows the scene in every quarter"
check_target_window preview
# Ended from outside, the preferences leave the preview to notice that its window is gone.
kill "$preferences"
for _ in $(seq 50); do running "$saver" || break; sleep 0.1; done
running "$saver" && fail "the preview still runs 5 s after the preferences ended"
echo "  the preview ended with the preferences"
echo "MATE checks passed"
