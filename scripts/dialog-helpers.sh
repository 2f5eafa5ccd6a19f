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
# The screen area of a window as WxH+X+Y.
window_area() {
  xdotool getwindowgeometry --shell "$1" |
    awk -F= '/^(WIDTH|HEIGHT|X|Y)=/ { v[$1] = $2 } END { printf "%dx%d+%d+%d", v["WIDTH"], v["HEIGHT"], v["X"], v["Y"] }'
}
# shoot NAME [AREA]: a screenshot of $window (or of AREA) after the screen has settled.
shoot() { sleep 2; import -silent -window root -crop "${2:-$(window_area "$window")}" "$shots/$1.png"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
