#!/usr/bin/env bash
# The saver while the display changes under it, on an Xvfb that outlives its clients (-noreset,
# as xvfb.sh starts it), default executable build/driftglow:
#   - /s while a monitor is added and removed with xrandr --setmonitor / --delmonitor;
#   - /s on two monitors: the scene on one half of the screen, the other black; with
#     --every-screen the scene on both halves, and on the left one still after the right monitor
#     is removed;
#   - /t under openbox while openbox --replace takes over the screen;
#   - /t while another client unmaps the saver's window and maps it again.
# Each time the saver keeps running and drawing: the screen (or its window) shows the scene in
# every quarter, and a later screenshot differs from an earlier one.
# Screenshots are kept in $DRIFTGLOW_DISPLAY_SHOTS (default: a temporary folder).
set -euo pipefail
exe=$(realpath "${1:-build/driftglow}")
source "$(dirname "$0")/xvfb.sh"
start_test_session "display changes" 1280x1024
shots=${DRIFTGLOW_DISPLAY_SHOTS:-$work/shots}
mkdir -p "$shots"

start_saver() {  # start_saver SWITCH NAME [OPTION...]
  log=$work/$2.log
  "$exe" "$1" "${@:3}" 2>"$log" &
  saver=$!
  pids+=("$saver")
  window=$(timeout 30 xdotool search --sync --name '^Glimmerdeep Screensaver$' | head -n 1)
  [ -n "$window" ] || fail "$2: no saver window"
}
alive() { kill -0 "$saver" 2>/dev/null || fail "$1: the saver ended: $(cat "$log")"; }

# keeps_drawing NAME WINDOW: the window (or root) shows the scene in every quarter, and goes on
# changing from one screenshot to the next.
keeps_drawing() {
  local first=$shots/$1-a.png later=$shots/$1-b.png differing
  alive "$1"
  expect_scene "$2" "$first" "$1" 40
  convert "$first" -crop 2x2@ +repage -format '%[fx:mean.r] %[fx:mean.b]\n' info: |
    awk '{ if (!($2 > $1 && $2 > 0.02)) bad = bad " " NR } END { exit bad != "" }' ||
    fail "$1: not every quarter of $first shows the scene"
  for _ in $(seq 40); do
    sleep 0.5
    import -silent -window "$2" "$later"
    differing=$(compare -metric AE "$first" "$later" null: 2>&1 || true)
    [ "${differing%% *}" != 0 ] && { echo "  $1: drawing ($differing pixels changed)"; return 0; }
  done
  fail "$1: the picture stands still ($first, $later)"
}

end_saver() {  # end_saver NAME
  # Without a window manager a window mapped again has no focus of its own.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key Escape
  for _ in $(seq 300); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$saver" 2>/dev/null && fail "$1: the saver still runs after Escape"
  wait "$saver" || fail "$1: the saver ended with an error: $(cat "$log")"
}

# A monitor added and removed while the full-screen saver runs.
name=monitors
start_saver /s "$name"
keeps_drawing "$name-before" root
xrandr --setmonitor driftglow-left 640/170x1024/270+0+0 none
xrandr --setmonitor driftglow-right 640/170x1024/270+640+0 none
sleep 2
keeps_drawing "$name-added" root
xrandr --delmonitor driftglow-left
xrandr --delmonitor driftglow-right
sleep 2
keeps_drawing "$name-removed" root
end_saver "$name"

# Two monitors from the start, each one half of the screen, captured from the framebuffer: /s
# draws on the best one and leaves the other black; /s --every-screen draws the scene on both and
# goes on drawing on the left one when the right one is removed.
# halves NAME: a capture of the screen into NAME.png, and what each half shows: "scene" (dark blue
# water), "black" or "other".
halves() {
  xwd -silent -root | convert xwd:- "$shots/$1.png"
  convert "$shots/$1.png" -crop 2x1@ +repage \
    -format '%[fx:mean.r] %[fx:mean.b] %[fx:maxima.r + maxima.g + maxima.b]\n' info: |
    awk '{ printf "%s ", ($2 > $1 && $2 > 0.02 && ($1 + $2) / 2 < 0.5) ? "scene" : ($3 < 0.01 ? "black" : "other") }'
}
# expect_halves NAME PATTERN: the halves match the pattern (e.g. "scene scene"), retaken for up to
# 40 s while the machine is busy.
expect_halves() {
  local got
  for _ in $(seq 80); do
    got=$(halves "$1")
    [[ $got =~ ^($2)\ $ ]] && { echo "  $1: $got($shots/$1.png)"; return 0; }
    sleep 0.5
  done
  fail "$1: the halves show $got, not $2 ($shots/$1.png)"
}
# The left monitor takes the screen's output, so the automatic monitor of the whole screen goes.
xrandr --setmonitor driftglow-left 640/170x1024/270+0+0 screen >/dev/null
xrandr --setmonitor driftglow-right 640/170x1024/270+640+0 none
name=best-screen
start_saver /s "$name"
expect_halves "$name" "scene black|black scene"
end_saver "$name"
name=every-screen
start_saver /s "$name" --every-screen
expect_halves "$name" "scene scene"
alive "$name"
xrandr --delmonitor driftglow-right
sleep 2
alive "$name-right-removed"
expect_halves "$name-right-removed-a" "scene scene"
for _ in $(seq 40); do
  halves "$name-right-removed-b" >/dev/null
  for shot in a b; do convert "$shots/$name-right-removed-$shot.png" -crop 2x1@ +repage "$work/$shot-%d.png"; done
  differing=$(compare -metric AE "$work/a-0.png" "$work/b-0.png" null: 2>&1 || true)
  [ "${differing%% *}" != 0 ] && break
  sleep 0.5
done
[ "${differing%% *}" != 0 ] || fail "$name: the left screen stands still after the right one was removed"
echo "  $name: the left screen goes on drawing after the right one was removed ($differing pixels changed)"
end_saver "$name"
xrandr --delmonitor driftglow-left

# The saver's window unmapped and mapped again by another program.
name=unmapped
start_saver /t "$name"
keeps_drawing "$name-before" "$window"
xdotool windowunmap --sync "$window"
sleep 1
alive "$name-unmapped"
xdotool windowmap --sync "$window"
keeps_drawing "$name-mapped" "$window"
end_saver "$name"

# The window manager replaced while the windowed saver runs.
name=wm-replaced
start_openbox
start_saver /t "$name"
keeps_drawing "$name-before" "$window"
first_manager=$(xprop -root _NET_SUPPORTING_WM_CHECK)
openbox --replace --sm-disable >"$work/openbox-replace.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  now=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)
  [ -n "$now" ] && [ "$now" != "$first_manager" ] && break
  sleep 0.1
done
[ "$now" != "$first_manager" ] || fail "$name: openbox --replace did not take over"
sleep 1
xwininfo -id "$window" >/dev/null 2>&1 || fail "$name: the saver's window is gone"
keeps_drawing "$name-after" "$window"
end_saver "$name"
echo "display-change checks passed; screenshots in $shots"
