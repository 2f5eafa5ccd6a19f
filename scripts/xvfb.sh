# Sourced by the test scripts: start_xvfb [WxH] starts an X server of its own on a free display
# and waits until it accepts connections; the display is then in $xvfb_display and the server's
# process in $xvfb_pid. The server picks the display itself (-displayfd), so servers that other
# scripts start at the same moment cannot take the same one. It does not reset when its last
# client leaves, so a script's next program never finds it away.
start_xvfb() {
  local size=${1:-1280x1024} number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -s "$number" ]; then
      xvfb_display=":$(head -n 1 "$number")"
      rm -f "$number"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number"
  kill "$xvfb_pid" 2>/dev/null || true
  echo "cannot start Xvfb" >&2
  return 1
}

# start_test_session NAME [WxH]: for a test script whose programs need an X server of their own.
# Makes a scratch folder $work and a list $pids of processes, both cleaned up at exit, a fail()
# that prefixes its message with NAME and exits 1, and sets DISPLAY to a new Xvfb and
# XDG_RUNTIME_DIR and XDG_CONFIG_HOME to folders of its own.
start_test_session() {
  test_name=$1
  work=$(mktemp -d)
  pids=()
  trap end_test_session EXIT
  start_xvfb "${2:-1280x1024}"
  export DISPLAY=$xvfb_display
  pids+=("$xvfb_pid")
  # A saver running elsewhere on the machine would hold the usual single-instance lock.
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # Settings go to the scratch folder, never the user's, and the saver uses this X server.
  export XDG_CONFIG_HOME=$work/config
  unset DRIFTGLOW_DISPLAY
}
# What start_test_session leaves behind: its processes and its scratch folder; a script with an
# exit trap of its own calls it from there.
end_test_session() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
fail() { echo "$test_name: $*" >&2; exit 1; }

# start_openbox: the EWMH window manager openbox on the session's server, once it has taken it.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0; sleep 0.1; done
  fail "openbox did not start: $(cat "$work/openbox.log")"
}

# screen_shot FILE [AREA]: the screen, or its AREA (WxH+X+Y), into FILE, as xwd reads the root
# window: the server's picture, with windows on visuals other than the screen's read one by one
# as screen-capture tools read them (dialogs on a visual of GTK's own came out black there).
screen_shot() {
  if [ -n "${2:-}" ]; then
    xwd -silent -root | convert xwd:- -crop "$2" +repage "$1"
  else
    xwd -silent -root | convert xwd:- "$1"
  fi
}

# means WINDOW FILE: a screenshot of the window (an id, or root for the screen) into FILE, and
# its mean red, green and blue, 0 to 1.
means() {
  if [ "$1" = root ]; then screen_shot "$2"; else import -silent -window "$1" "$2"; fi &&
    convert "$2" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]\n' info:
}

# expect_scene WINDOW FILE NAME [SECONDS]: fails unless the window shows the saver's scene, dark
# blue water: blue above red, far darker than a white xlogo window. A loaded machine may take a
# while to show the first frame, so the screenshot is retaken for up to SECONDS (default 20).
expect_scene() {
  local r g b
  for _ in $(seq $((${4:-20} * 2))); do
    read -r r g b < <(means "$1" "$2")
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(b > r && (r + g + b) / 3 < 0.5) }' && return 0
    sleep 0.5
  done
  fail "$3: $2 does not show the scene (means $r $g $b)"
}

# expect_xsecurelock SAVER FILE NAME: Debian's xsecurelock locks the screen with SAVER as its
# saver module (a path, or a name in its helper folder). The root window, what the screen shows,
# is the scene in every quarter; the saver draws into the window xsecurelock names (its one child
# covers it exactly) and shows no window of its own, which xsecurelock would fight ("Someone
# overlapped the background window"). Ending the lock (SIGTERM) ends the saver: nothing it
# started is left running.
expect_xsecurelock() {
  local saver=$1 shot=$2 name=$3 lock multiplex="" hack="" target left
  XSECURELOCK_SAVER=$saver xsecurelock >"$work/xsecurelock.log" 2>&1 &
  lock=$!
  pids+=("$lock")
  for _ in $(seq 100); do
    multiplex=$(pgrep -P "$lock" -x saver_multiplex || true)
    # The multiplexer's child for the screen runs the saver as `SAVER -root`.
    [ -n "$multiplex" ] && hack=$(pgrep -P "$multiplex" -f -- ' -root$' | head -n 1 || true)
    [ -n "$hack" ] && break
    sleep 0.1
  done
  [ -n "$hack" ] || { cat "$work/xsecurelock.log"; fail "$name: xsecurelock did not start the saver"; }
  echo "  xsecurelock started: $(tr '\0' ' ' </proc/"$hack"/cmdline)"
  expect_scene root "$shot" "$name" 40
  convert "$shot" -crop 2x2@ +repage -format '%[fx:mean.r] %[fx:mean.b]\n' info: |
    awk '{ if (!($2 > $1 && $2 > 0.02)) bad = bad " " NR } END { exit bad != "" }' ||
    fail "$name: not every quarter of $shot shows the scene"
  target=$(tr '\0' '\n' </proc/"$hack"/environ | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  [ -n "$target" ] || fail "$name: the saver has no XSCREENSAVER_WINDOW"
  local size child
  size=$(xwininfo -id "$target" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w "x" h }')
  child=$(xwininfo -id "$target" -children | awk '/^ +0x/ { print $(NF - 1) }')
  [ "$(wc -w <<<"$child")" = 1 ] || fail "$name: xsecurelock's window $target has children: $child"
  [[ $child == ${size}+0+0 ]] || fail "$name: the saver's window $child does not cover xsecurelock's $size"
  [ -z "$(xdotool search --onlyvisible --classname driftglow 2>/dev/null)" ] || fail "$name: the saver shows a window of its own"
  grep -q overlapped "$work/xsecurelock.log" && fail "$name: xsecurelock: $(grep overlapped "$work/xsecurelock.log" | head -n 1)"
  kill -TERM "$lock"
  for _ in $(seq 50); do
    left=$(ps -o pid=,args= -p "$lock,$multiplex,$hack" | awk '$0 !~ /<defunct>/' || true)
    [ -z "$left" ] && break
    sleep 0.1
  done
  [ -z "$left" ] || fail "$name: left running 5 s after the lock ended: $left"
  wait "$lock" 2>/dev/null || true
  echo "  $name: scene on the whole screen, in xsecurelock's window; ending the lock ended the saver"
}
