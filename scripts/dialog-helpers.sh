# Sourced by the dialog test scripts after scripts/xvfb.sh: finding windows by title, keys typed
# as a person would, and screenshots of a window's area into $shots.

# Waits for a shown window by its exact title, other than the windows given after it; its id in
# $window, focused.
find_window() {
  local title=$1 found=""
  shift
  for _ in $(seq 600); do
    found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vxF -f <(printf '%s\n' "$@" 0) | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "no window \"$title\""
  window=$found
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
# The screen area of a window as WxH+X+Y. (xdotool's geometry adds a window manager's frame to
# the position; xwininfo's absolute corner is where the window is.)
window_area() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h, x, y }'
}
# shoot NAME [AREA]: a screenshot of $window (or of AREA) after the screen has settled.
shoot() { sleep 2; import -silent -window root -crop "${2:-$(window_area "$window")}" "$shots/$1.png"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
