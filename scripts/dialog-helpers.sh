# Sourced by the dialog test scripts after scripts/xvfb.sh: finding windows by title, keys typed
# as a person would, and screenshots of a window's area on the screen (screen_shot) into $shots.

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
shoot() { sleep 2; screen_shot "$shots/$1.png" "${2:-$(window_area "$window")}"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
# remember_screen: the screen as it is before a window is shown, for expect_painted.
remember_screen() { screen_shot "$work/screen-before.png"; }
# expect_painted NAME [AREA]: the window shown since remember_screen, $window (or AREA), is painted
# on the screen: taken from the screen, as a person sees it, as soon as the window is shown
# and again every 0.2 s for a second, until it has more than 8 distinct colours, near-black
# covers less than half of it, and it is not what the screen showed there before (an unpainted
# window keeps the old pixels). Kept as $shots/NAME.png.
expect_painted() {
  local area=${2:-$(window_area "$window")} colours black changed
  for _ in 1 2 3 4 5 6; do
    screen_shot "$shots/$1.png" "$area"
    colours=$(identify -format '%k' "$shots/$1.png")
    black=$(convert "$shots/$1.png" -colorspace gray -threshold 6% -format '%[fx:1-mean]' info:)
    changed=$(convert "$work/screen-before.png" -crop "$area" +repage "$shots/$1.png" -compose difference \
      -composite -colorspace gray -threshold 0 -format '%[fx:mean]' info:)
    awk -v c="$colours" -v b="$black" -v d="$changed" 'BEGIN { exit !(c > 8 && b < 0.5 && d > 0.01) }' && return 0
    sleep 0.2
  done
  fail "$1: not painted on the screen within a second ($colours colours, $black of it black, $changed of it changed)"
}
# closest_shot SHOT CANDIDATE...: the name of the candidate screenshot most like SHOT.
closest_shot() {
  local shot=$1 best="" least="" name differing
  shift
  for name in "$@"; do
    differing=$(compare -metric AE "$shots/$shot.png" "$shots/$name.png" null: 2>&1 || true)
    if [ -z "$least" ] || awk -v a="$differing" -v b="$least" 'BEGIN { exit !(a < b) }'; then
      least=$differing
      best=$name
    fi
  done
  echo "$best"
}
