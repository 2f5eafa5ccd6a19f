#!/usr/bin/env bash
# The windowed saver (`driftglow /t`, default executable build/driftglow) under Xvfb, once with a
# real EWMH window manager (openbox) and once without any: F, even held down, makes the window
# cover the screen in the full-screen state and F again brings it back to its rectangle; F4 sets
# and clears "above"; a resize by another program keeps the client area 4:3 and resets the device
# exactly once, to the new client size; with openbox, a drag by the user keeps 4:3 while the
# button is held and resets once when it is let go. Resets are counted from the layer's
# DRIFTGLOW_TRACE=reset lines.
# Screenshots are kept in $DRIFTGLOW_WM_SHOTS (default: a temporary folder).
set -euo pipefail
exe=$(realpath "${1:-build/driftglow}")
source "$(dirname "$0")/xvfb.sh"
start_test_session "window manager" 1280x1024
shots=${DRIFTGLOW_WM_SHOTS:-$work/shots}
mkdir -p "$shots"
screen_width=1280
screen_height=1024

# "x y width height" of the window's client area on the screen.
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
# Waits up to 10 s for the geometry to become $1.
wait_geometry() {
  for _ in $(seq 100); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
  fail "$mode: the window is at $(geometry), not at $1"
}
net_state() { xprop -id "$window" _NET_WM_STATE; }
wait_state() {  # wait_state yes|no ATOM
  for _ in $(seq 100); do
    if net_state | grep -q "$2"; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
    sleep 0.1
  done
  fail "$mode: $2 is not $([ "$1" = yes ] && echo set || echo cleared): $(net_state)"
}
resets() { grep -c '^driftglow: device reset to' "$log" || true; }
last_reset() { grep '^driftglow: device reset to' "$log" | tail -n 1 | cut -d' ' -f5-; }
# Waits until the reset count reaches $1 and stays there for a second.
wait_resets() {
  for _ in $(seq 100); do [ "$(resets)" -ge "$1" ] && break; sleep 0.1; done
  sleep 1
  [ "$(resets)" = "$1" ] || fail "$mode: $(resets) device resets instead of $1: $(cat "$log")"
}
key() { xdotool windowfocus --sync "$window" 2>/dev/null || true; xdotool key "$1"; }
shoot() { import -silent -window root "$shots/$mode-$1.png"; }
# Mean 0xRRGGBB of a 64x64 square of the screen at $1,$2.
mean_colour() {
  import -silent -window root -crop "64x64+$1+$2" +repage -resize 1x1\! -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'
}

# The client size in $width, $height; the last reset must be to it. The saver keeps its window
# width to its height less the caption at 4:3, the window manager the client area: their sizes
# may differ by a rounding or two.
reset_fits_client() {
  read -r _ _ width height <<<"$(geometry)"
  echo "$mode: $1 to ${width}x$height, device reset to $(last_reset)"
  read -r reset_width reset_height <<<"$(last_reset | sed 's/x/ /; s/ windowed//')"
  (( reset_width - width <= 2 && width - reset_width <= 2 && reset_height - height <= 2 &&
     height - reset_height <= 2 )) || fail "$mode: $1 to ${width}x$height, but the device was reset to $(last_reset)"
}

# Whether each corner of the screen shows the water: blue above red and some light, never the
# black of an uncovered root window. The first corner that does not is left in $corner, $colour.
water_in_corners() {
  for corner in "8 8" "$((screen_width - 72)) 8" "8 $((screen_height - 72))" "$((screen_width - 72)) $((screen_height - 72))"; do
    colour=$(mean_colour $corner)
    (( 16#${colour:5:2} > 16#${colour:1:2} && 16#${colour:5:2} >= 8 )) || return 1
  done
}

run_saver() {
  log=$work/$mode.log
  DRIFTGLOW_TRACE=reset "$exe" /t 2>"$log" &
  saver=$!
  pids+=("$saver")
  window=$(timeout 30 xdotool search --sync --name '^Glimmerdeep Screensaver$' | head -n 1)
  [ -n "$window" ] || fail "$mode: no saver window"
  wait_geometry "50 50 320 240"
  sleep 1
  shoot windowed

  # F, held past the keyboard's repeat delay: the window covers the screen once (the repeats
  # toggle nothing), in the full-screen state, and the scene fills it.
  before=$(resets)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown f
  sleep 1.5
  xdotool keyup f
  wait_geometry "0 0 $screen_width $screen_height"
  wait_state yes _NET_WM_STATE_FULLSCREEN
  wait_resets $((before + 1))
  case "$(last_reset)" in *"full screen") ;; *) fail "$mode: full screen reset as $(last_reset)" ;; esac
  # Frames of the whole screen take a while on a software renderer under load.
  for _ in $(seq 30); do water_in_corners && break; sleep 0.5; done
  water_in_corners || fail "$mode: the screen at $corner shows $colour, not the saver's water"
  shoot full-screen

  # F again: back at the previous rectangle, the back buffer at its client size.
  before=$(resets)
  key f
  wait_geometry "50 50 320 240"
  wait_state no _NET_WM_STATE_FULLSCREEN
  wait_resets $((before + 1))
  [ "$(last_reset)" = "320x240 windowed" ] || fail "$mode: windowed again, the device was reset to $(last_reset)"

  # F4 sets "above" and clears it again.
  key F4
  wait_state yes _NET_WM_STATE_ABOVE
  key F4
  wait_state no _NET_WM_STATE_ABOVE

  # Another program sizes the window (through the window manager when there is one): one reset,
  # to the new client size, and the window width to its height less the caption stays 4:3.
  before=$(resets)
  xdotool windowsize "$window" 500 300
  wait_resets $((before + 1))
  reset_fits_client resized
  # 4:3 to a pixel or two: the frame adds 8 to both sides of the client area.
  (( (width + 8) * 3 - (height + 8) * 4 <= 8 && (height + 8) * 4 - (width + 8) * 3 <= 8 )) ||
    fail "$mode: the resized client ${width}x$height is not 4:3"
  (( width > 320 )) || fail "$mode: the window did not grow: ${width}x$height"
  sleep 1
  shoot resized

  # The user drags the window larger (openbox: Alt and the right button). While the button is
  # held the client area stays 4:3 and nothing is reset, even when the pointer rests; letting go
  # resets the device once.
  if [ "$mode" = openbox ]; then
    before=$(resets)
    read -r x y width height <<<"$(geometry)"
    width_before_drag=$width
    # From the bottom-right quarter, openbox sizes at the bottom-right corner.
    xdotool mousemove $((x + width * 3 / 4)) $((y + height * 3 / 4))
    xdotool keydown alt mousedown 3
    for step in $(seq 8); do
      xdotool mousemove $((x + width * 3 / 4 + 15 * step)) $((y + height * 3 / 4 + 5 * step))
      sleep 0.1
    done
    sleep 0.6
    read -r _ _ width height <<<"$(geometry)"
    held=$(resets)
    shoot dragging
    xdotool mouseup 3 keyup alt
    [ "$held" = "$before" ] || fail "$mode: the device was reset while the button was held: $(cat "$log")"
    (( width * 3 - height * 4 <= 4 && height * 4 - width * 3 <= 4 )) ||
      fail "$mode: the client area is ${width}x$height during the drag, not 4:3"
    wait_resets $((before + 1))
    reset_fits_client dragged
    (( width > width_before_drag )) || fail "$mode: the drag did not size the window: ${width}x$height"
  fi

  key Escape
  for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$saver" 2>/dev/null && fail "$mode: the saver still runs after Escape"
  wait "$saver" || fail "$mode: the saver ended with an error: $(cat "$log")"
  echo "$mode: passed ($(resets) device resets)"
}

mode=no-window-manager
run_saver

mode=openbox
start_openbox
run_saver
echo "window-manager checks passed; screenshots in $shots"
