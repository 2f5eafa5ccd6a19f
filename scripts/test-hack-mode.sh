#!/usr/bin/env bash
# Hack mode under Xvfb, with the given executable (default: build/driftglow): the saver draws
# into a window made here, named by XSCREENSAVER_WINDOW (hexadecimal and decimal), by
# --window-id (both forms) or by the variable alone; it ends with exit code 0 on SIGTERM, ends
# when its window is destroyed and follows the window's size. The options change the running
# scene and leave the stored settings alone. Then Debian's xscreensaver, run by an unprivileged
# user whose .xscreensaver lists only this hack, starts it on activation and ends it on
# deactivation. Screenshots are kept in $DRIFTGLOW_HACK_SHOTS (default: a temporary folder).
set -euo pipefail
exe=$(realpath "${1:-build/driftglow}")
source "$(dirname "$0")/xvfb.sh"
start_test_session "hack mode" 1024x768
chmod 755 "$work"
shots=${DRIFTGLOW_HACK_SHOTS:-$work/shots}
mkdir -p "$shots"
export XDG_CONFIG_HOME=$work/config
unset XSCREENSAVER_WINDOW

# A plain window of the given size to draw into: its id in $window, its program in $logo.
windows_made=0
make_window() {
  windows_made=$((windows_made + 1))
  xlogo -title "hack-window-$windows_made" -geometry "$1+20+20" >/dev/null 2>&1 &
  logo=$!
  pids+=("$logo")
  window=$(timeout 10 xdotool search --sync --name "^hack-window-$windows_made\$" | head -n 1)
  [ -n "$window" ] || fail "no test window"
}

# Mean red, green and blue of a screenshot of a window, 0 to 1.
means() { import -silent -window "$1" "$2" && convert "$2" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]\n' info:; }

# The scene is dark blue water: blue above red, far darker than the white xlogo window.
expect_scene() {
  read -r r g b < <(means "$1" "$2")
  awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(b > r && (r + g + b) / 3 < 0.5) }' ||
    fail "$3: $2 does not show the scene (means $r $g $b)"
}

# Waits until the process has ended; fails after $2 tenths of a second.
wait_end() {
  for _ in $(seq "$2"); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  fail "process $1 still runs after $(($2 / 10)).$(($2 % 10)) s"
}

settle=${DRIFTGLOW_HACK_SETTLE:-3}

echo "== window forms, SIGTERM"
for form in variable-hex variable-decimal option-hex option-decimal variable-alone; do
  make_window 320x240
  hex=$(printf '0x%x' "$window")
  case $form in
    variable-hex) XSCREENSAVER_WINDOW=$hex "$exe" --root & ;;
    variable-decimal) XSCREENSAVER_WINDOW=$window "$exe" --root & ;;
    option-hex) "$exe" --window-id "$hex" & ;;
    option-decimal) "$exe" --window-id "$window" & ;;
    variable-alone) XSCREENSAVER_WINDOW=$hex "$exe" & ;;
  esac
  saver=$!
  sleep "$settle"
  kill -0 $saver 2>/dev/null || fail "$form: the saver ended early"
  expect_scene "$window" "$shots/$form.png" "$form"
  kill -TERM $saver
  wait_end $saver 10
  wait $saver && code=0 || code=$?
  [ "$code" -eq 0 ] || fail "$form: exit code $code after SIGTERM"
  kill "$logo"
  echo "  $form: scene drawn, exit 0 on SIGTERM"
done

echo "== window destroyed, window resized"
make_window 320x240
"$exe" --window-id "$window" &
saver=$!
sleep "$settle"
xdotool windowsize "$window" 480 360
sleep 1.5
size=$(import -silent -window "$window" "$shots/resized.png" && identify -format '%wx%h' "$shots/resized.png")
[ "$size" = 480x360 ] || fail "resized window is $size"
convert "$shots/resized.png" -crop 120x90+360+270 +repage "$shots/resized-corner.png"
read -r r g b < <(convert "$shots/resized-corner.png" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]\n' info:)
awk -v r="$r" -v b="$b" 'BEGIN { exit !(b > r && r < 0.5) }' || fail "the picture does not reach the new corner"
echo "  resize: the picture fills 480x360"
kill "$logo"
wait_end $saver 20
wait $saver && code=0 || code=$?
[ "$code" -eq 0 ] || fail "exit code $code after the window was destroyed"
echo "  destroyed window: the saver ended with exit code 0"

echo "== options change the running scene and write nothing"
brightness() {
  local name=$1; shift
  make_window 320x240
  "$exe" --window-id "$window" "$@" &
  saver=$!
  sleep "$settle"
  read -r r g b < <(means "$window" "$shots/$name.png")
  kill -TERM $saver; wait $saver || true
  kill "$logo"
  awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { print (r + g + b) / 3 }'
}
dark=$(brightness light0 --light 0 --jellyfish 0 --particles 0)
bright=$(brightness light100 --light 100 --jellyfish 0 --particles 0)
awk -v d="$dark" -v b="$bright" 'BEGIN { exit !(b > d + 0.02) }' || fail "--light 100 ($bright) not brighter than --light 0 ($dark)"
echo "  --light: 0 gives $dark, 100 gives $bright"
empty=$(brightness empty --light 0 --jellyfish 0 --particles 0)
snowy=$(brightness snowy --light 0 --jellyfish 0 --particles 10000)
awk -v e="$empty" -v s="$snowy" 'BEGIN { exit !(s > e) }' || fail "--particles 10000 ($snowy) adds nothing to 0 ($empty)"
echo "  --particles: 0 gives $empty, 10000 gives $snowy"
glowing=$(brightness glow --light 0 --particles 0 --jellyfish 8 --glow)
plain=$(brightness noglow --light 0 --particles 0 --jellyfish 8 --no-glow)
awk -v g="$glowing" -v p="$plain" 'BEGIN { exit !(g > p) }' || fail "--glow ($glowing) not brighter than --no-glow ($plain)"
echo "  --glow: $glowing, --no-glow: $plain; --jellyfish 8 over 0: $plain > $empty"
awk -v p="$plain" -v e="$empty" 'BEGIN { exit !(p > e) }' || fail "--jellyfish 8 adds nothing"
without=$(brightness nofps --light 0 --jellyfish 0 --particles 0)
with=$(brightness fps --light 0 --jellyfish 0 --particles 0 --fps)
awk -v a="$with" -v b="$without" 'BEGIN { exit !(a > b) }' || fail "--fps draws no statistics"
echo "  --fps: $with over $without"
[ ! -e "$XDG_CONFIG_HOME/driftglow/current_user.reg" ] ||
  ! grep -qiE '^"?(Num|Light|NumofP|Glow)' "$XDG_CONFIG_HOME/driftglow/current_user.reg" ||
  fail "options were written to the stored settings"
echo "  stored settings untouched"

if [ -z "${DRIFTGLOW_SKIP_XSCREENSAVER:-}" ]; then
  echo "== Debian's xscreensaver"
  # xscreensaver will not run hacks as root: an unprivileged user runs the daemon.
  home=$work/home
  mkdir -p "$home"
  cat >"$home/.xscreensaver" <<XS
mode:		one
selected:	0
timeout:	0:30:00
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
programs:	GL: $exe --root --jellyfish 3 --particles 4000	\\n\\

XS
  chown -R nobody: "$home"
  as_nobody() { setpriv --reuid=nobody --regid=nogroup --init-groups env HOME="$home" DISPLAY="$DISPLAY" XDG_CONFIG_HOME="$home/.config" "$@"; }
  as_nobody xscreensaver --no-splash >"$work/xscreensaver.log" 2>&1 &
  daemon=$!
  pids+=($daemon)
  sleep 2
  as_nobody xscreensaver-command --activate >/dev/null
  hack=""
  for _ in $(seq 50); do hack=$(pgrep -u nobody -f -- "$exe --root" || true); [ -n "$hack" ] && break; sleep 0.1; done
  [ -n "$hack" ] || { cat "$work/xscreensaver.log"; fail "xscreensaver did not start the hack"; }
  sleep "$settle"
  expect_scene root "$shots/xscreensaver.png" "xscreensaver"
  as_nobody xscreensaver-command --deactivate >/dev/null
  wait_end "$hack" 20
  echo "  activation started the hack (pid $hack), deactivation ended it within 2 s"
  # $daemon is the subshell around setpriv: the daemon itself is told to exit.
  as_nobody xscreensaver-command --exit >/dev/null 2>&1 || true
  kill "$daemon" 2>/dev/null || true
  wait "$daemon" 2>/dev/null || true
  sleep 0.5
  left=$(pgrep -u nobody -a -f "driftglow|xscreensaver" || true)
  [ -z "$left" ] || fail "left running: $left"
  echo "  nothing left running"
fi
echo "hack mode checks passed"
