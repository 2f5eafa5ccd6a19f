#!/usr/bin/env bash
# Installs what is missing, builds the saver and shows it.
#
# It first draws the whole scene (snapshots/scene.png) and the jellyfish body parts through their
# pulse (snapshots/pulse.png). With a display (X11, or Wayland alone) it then runs the saver in a
# window, /t, with the stored settings; Esc ends it. Without one it runs the saver full screen,
# /s, for about 10 seconds on a 1280x720 screen of the headless display, keeps a few of the
# frames that screen showed, and prints the frame rate it measured. That run reads and writes no
# settings of the user's, so a clean machine needs none.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The configuration scripts/test.sh uses too, so neither rebuilds what the other built.
cmake --preset default
cmake --build build -j"$(nproc)" --target driftglow driftglow_snapshot_tool

jellyfish=8
particles=10000
screen_size=1280x720
seconds=10
mkdir -p snapshots
build/tools/snapshot/driftglow_snapshot --scene --size "$screen_size" --jellyfish "$jellyfish" \
  --particles "$particles" snapshots/scene.png
build/tools/snapshot/driftglow_snapshot --together --keyframes 0,1,2,3,4,5,6,7,8,9 snapshots/pulse.png

has_display() {
  if [ -n "${DISPLAY:-}" ] && xset q >/dev/null 2>&1; then return 0; fi
  local socket=${WAYLAND_DISPLAY:-}
  [ -n "$socket" ] || return 1
  [[ $socket == /* ]] || socket=${XDG_RUNTIME_DIR:-/nonexistent}/$socket
  [ -S "$socket" ]
}

if has_display; then
  echo "Wrote snapshots/scene.png (the whole scene) and snapshots/pulse.png (the body parts through their pulse)."
  echo "Running the saver in a window (/t); Esc ends it, F switches to full screen and back, F1 lists the keys."
  exec build/driftglow /t
fi

echo "No display: running the saver full screen (/s) on a ${screen_size} headless screen for ${seconds} seconds..."
frames=snapshots/screen
mkdir -p "$frames"
rm -f "$frames"/frame_*.png
# A private settings and runtime folder: the user's stored settings are neither needed nor
# changed, and a saver running on the machine's own display is not taken for this one.
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
status=0
XDG_CONFIG_HOME="$private" XDG_RUNTIME_DIR="$private" DRIFTGLOW_DISPLAY=headless \
  DRIFTGLOW_HEADLESS_SIZE="$screen_size" DRIFTGLOW_CAPTURE="$frames" DRIFTGLOW_CAPTURE_EVERY=2s \
  DRIFTGLOW_TRACE=frames timeout --kill-after=5 "$seconds" build/driftglow /s --jellyfish "$jellyfish" --particles "$particles" \
  2>"$private/stderr" || status=$?
grep -v '^frames: ' "$private/stderr" >&2 || true
# timeout ends the saver with SIGTERM after the given time and then reports 124; 137 means the
# saver did not end within 5 s of it; anything else is the saver's own end.
if [ "$status" -eq 137 ]; then
  echo "The saver did not end within 5 seconds of SIGTERM and was killed." >&2
  exit 1
elif [ "$status" -ne 124 ]; then
  echo "The saver ended by itself (exit code $status) before ${seconds} seconds had passed." >&2
  exit 1
fi

# "frames: <fps> fps <width>x<height> <path>" once a second; the first second includes start-up.
rate="not measured (the saver ran less than 2 seconds)"
trace=$(grep '^frames: ' "$private/stderr" | tail -n +2 || true)
if [ -n "$trace" ]; then
  count=$(wc -l <<<"$trace")
  median=$(awk '{ print $2 }' <<<"$trace" | sort -g |
    awk -v n="$count" '{ v[NR] = $1 } END { printf "%.1f", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }')
  read -r _ _ _ back_buffer path <<<"$(tail -n 1 <<<"$trace")"
  rate="$median fps (median of $count one-second measurements; $back_buffer back buffer, $path frame)"
fi

echo
echo "Wrote:"
listing() { printf '  %-36s %s\n' "$1" "$2"; }
listing snapshots/scene.png "the whole scene at ${screen_size}: ${jellyfish} jellyfish, ${particles} particles of marine snow"
shopt -s nullglob
for frame in "$frames"/frame_*.png; do listing "$frame" "the ${screen_size} screen while /s ran"; done
listing snapshots/pulse.png "the jellyfish body parts through their ten-keyframe pulse"
echo "Frame rate of /s on the ${screen_size} screen: $rate"
echo "Open snapshots/scene.png first."
