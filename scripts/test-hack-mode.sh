#!/usr/bin/env bash
# Hack mode under Xvfb, with the given executable (default: build/driftglow): the saver draws
# into a window made here, named by XSCREENSAVER_WINDOW (hexadecimal and decimal), by
# --window-id (both forms) or by the variable alone, each option also with one dash, showing no
# window of its own, and with --root alone on the root window;
# it ends with exit code 0 on SIGTERM, ends when its window is destroyed and follows the
# window's size. Bad command lines and windows that do not exist are refused with exit code 2.
# The options change the running scene (each compared on the same frozen moment) and leave the
# stored settings alone. Then Debian's xscreensaver, run by an unprivileged
# user whose .xscreensaver lists only this hack (once with two dashes, once with one), starts it
# on activation and ends it on deactivation; and Debian's xsecurelock, with the saver as its
# module, shows the scene on the whole screen and ends the saver when the lock ends.
# Screenshots are kept in $DRIFTGLOW_HACK_SHOTS (default: a temporary folder).
set -euo pipefail
exe=$(realpath "${1:-build/driftglow}")
source "$(dirname "$0")/xvfb.sh"
start_test_session "hack mode" 1024x768
chmod 755 "$work"
shots=${DRIFTGLOW_HACK_SHOTS:-$work/shots}
mkdir -p "$shots"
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

# Whether the process runs: a zombie has ended, only its parent has not reaped it yet.
running() { local state; state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]; }

# The processes of the user whose command line matches the pattern, zombies left out.
live_processes() { ps -u "$1" -o pid=,stat=,args= | awk -v pattern="$2" '$2 !~ /^Z/ && $0 ~ pattern'; }

# Waits until the process has ended; fails after $2 tenths of a second.
wait_end() {
  for _ in $(seq "$2"); do running "$1" || return 0; sleep 0.1; done
  fail "process $1 still runs after $(($2 / 10)).$(($2 % 10)) s"
}

# SIGTERM to $saver: it ends within a second with exit code 0.
end_with_sigterm() {
  local code
  kill -TERM $saver
  wait_end $saver 10
  wait $saver && code=0 || code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code after SIGTERM"
}

settle=${DRIFTGLOW_HACK_SETTLE:-2}

echo "== window forms, SIGTERM"
for form in variable-hex variable-decimal option-hex option-decimal variable-alone variable-one-dash option-one-dash; do
  make_window 320x240
  hex=$(printf '0x%x' "$window")
  case $form in
    variable-hex) XSCREENSAVER_WINDOW=$hex "$exe" --root & ;;
    variable-decimal) XSCREENSAVER_WINDOW=$window "$exe" --root & ;;
    option-hex) "$exe" --window-id "$hex" & ;;
    option-decimal) "$exe" --window-id "$window" & ;;
    variable-alone) XSCREENSAVER_WINDOW=$hex "$exe" & ;;
    variable-one-dash) XSCREENSAVER_WINDOW=$window "$exe" -root -jellyfish 2 & ;;
    option-one-dash) "$exe" -window-id "$hex" -fps & ;;
  esac
  saver=$!
  sleep "$settle"
  kill -0 $saver 2>/dev/null || fail "$form: the saver ended early"
  expect_scene "$window" "$shots/$form.png" "$form"
  # The saver's windows carry the class driftglow: none is shown beside the one drawn into.
  [ -z "$(xdotool search --onlyvisible --classname driftglow 2>/dev/null)" ] || fail "$form: the saver shows a window of its own"
  end_with_sigterm "$form"
  kill "$logo"
  echo "  $form: scene drawn, exit 0 on SIGTERM"
done

echo "== keys and buttons over the saver leave it running (the daemon owns the input)"
make_window 320x240
XSCREENSAVER_WINDOW=$window "$exe" &
saver=$!
sleep "$settle"
expect_scene "$window" "$shots/input-before.png" "input"
# Without a window manager the keyboard follows the pointer, so the keys reach the saver too.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 160)) $((Y + 120)) click 1 click 3 mousemove $((X + 40)) $((Y + 30)) \
  key Escape key a key s key F1 key space
sleep 1
running $saver || fail "keys or buttons ended the saver"
expect_scene "$window" "$shots/input-after.png" "input"
end_with_sigterm input
kill "$logo"
echo "  clicks, pointer moves and keys over the saver: still running"

echo "== --root without XSCREENSAVER_WINDOW: the root window, below the other windows"
make_window 200x150
"$exe" --root &
saver=$!
sleep "$settle"
expect_scene root "$shots/root.png" "--root"
read -r r g b < <(means "$window" "$shots/root-above.png")
awk -v r="$r" 'BEGIN { exit !(r > 0.5) }' || fail "--root covered the test window (means $r $g $b)"
end_with_sigterm --root
kill "$logo"
echo "  --root: scene on the root window, the test window still above it, exit 0 on SIGTERM"

echo "== command lines that are refused"
# Each with its message on stderr and exit code 2, before anything is drawn.
refused() {
  local expected=$1 variable=$2; shift 2
  local code=0
  if [ -n "$variable" ]; then
    XSCREENSAVER_WINDOW=$variable timeout 10 "$exe" "$@" 2>"$work/refused.txt" || code=$?
  else
    timeout 10 "$exe" "$@" 2>"$work/refused.txt" || code=$?
  fi
  [ "$code" -eq 2 ] || fail "$* (XSCREENSAVER_WINDOW=$variable): exit code $code"
  grep -qF -- "$expected" "$work/refused.txt" || fail "$*: message $(cat "$work/refused.txt")"
  echo "  $* ${variable:+(XSCREENSAVER_WINDOW=$variable) }-> $(cat "$work/refused.txt")"
}
refused 'XSCREENSAVER_WINDOW="junk" is not a window id' junk --root
refused 'XSCREENSAVER_WINDOW="0x" is not a window id' 0x
refused 'XSCREENSAVER_WINDOW: there is no window 0x1fffff0' 0x1fffff0
refused '--window-id: there is no window 0x1fffff0' "" --window-id 33554416
refused '--window-id needs a window id' "" --window-id
refused 'unknown option --colour' "" --colour red
refused '--root and --window-id cannot be used together' "" --root --window-id 0x10
refused '--jellyfish: 9 is out of range (0 to 8)' "" --root --jellyfish 9
refused 'unknown option -colour' "" -root -colour red
refused 'unknown option -rooty' 0x10 -rooty
refused '--root and --window-id cannot be used with the Windows switch -s' "" -root -s
refused 'XSCREENSAVER_WINDOW: there is no window 0x1fffff0' 0x1fffff0 -root

echo "== window resized, window destroyed"
# A black picture with the statistics lines: after a resize the picture covers the new size (the
# white test window shows nowhere) and is drawn at that size, so the text keeps its height.
make_window 320x240
DRIFTGLOW_FIXED_CLOCK=5000 "$exe" --window-id "$window" --light 0 --jellyfish 0 --particles 0 --fps &
saver=$!
text_height() { convert "$shots/$1.png" -trim -format '%h' info:; }
sleep "$settle"
drawn() { [ "$(convert "$shots/$1.png" -format '%[fx:maxima]' info:)" != 0 ]; }
for _ in $(seq 40); do
  import -silent -window "$window" "$shots/before-resize.png"
  drawn before-resize && break
  sleep 0.5
done
drawn before-resize || fail "no statistics lines before the resize"
before=$(text_height before-resize)
xdotool windowsize "$window" 480 360
sleep 1.5
import -silent -window "$window" "$shots/resized.png"
size=$(identify -format '%wx%h' "$shots/resized.png")
[ "$size" = 480x360 ] || fail "resized window is $size"
corner=$(convert "$shots/resized.png" -crop 120x90+360+270 +repage -format '%[fx:mean]' info:)
awk -v c="$corner" 'BEGIN { exit !(c < 0.1) }' || fail "the picture does not reach the new corner (mean $corner)"
after=$(text_height resized)
[ "$after" = "$before" ] || fail "the picture was stretched: text $before pixels high before the resize, $after after"
echo "  resize: the picture covers 480x360, drawn at that size (text $after pixels high)"
kill "$logo"
wait_end $saver 20
wait $saver && code=0 || code=$?
[ "$code" -eq 0 ] || fail "exit code $code after the window was destroyed"
echo "  destroyed window: the saver ended with exit code 0"

echo "== options change the running scene and write nothing"
# Stored settings the options must leave as they are: two jellyfish, light 30, 500 particles,
# glow off.
stored=$XDG_CONFIG_HOME/driftglow/current_user.reg
mkdir -p "$(dirname "$stored")"
cat >"$stored" <<'REG'
; Driftglow registry: HKEY_CURRENT_USER
; Written by the program; every change replaces the whole file.
driftglow-registry 1
[]
[Software]
[Software\Tidewright]
[Software\Tidewright\Driftglow]
Glow=dword:00000000
Num=dword:00000002
Light=dword:0000001e
NumofP=dword:000001f4
[Software\Tidewright\Driftglow\Screen 1]
end
REG
cp "$stored" "$work/stored-before.reg"
# Every run shows the same moment: the same seed and a clock that stands still, so two pictures
# differ only by what their options change.
export DRIFTGLOW_FIXED_CLOCK=5000
# A screenshot of the saver run with the given options, as $shots/NAME.png. The picture stands
# still once the first frame is there, which a loaded machine may show late: screenshots are
# taken until two in a row are the same and, unless blank=1, not all black.
shoot() {
  local name=$1 previous=""; shift
  make_window 320x240
  "$exe" --window-id "$window" "$@" &
  saver=$!
  sleep "$settle"
  for _ in $(seq 40); do
    kill -0 $saver 2>/dev/null || fail "$name: the saver ended early"
    import -silent -window "$window" "$shots/$name.png"
    local now
    now=$(identify -format '%#' "$shots/$name.png")
    if [ "$now" = "$previous" ] && { [ "${blank:-0}" = 1 ] || [ "$(mean "$name")" != 0 ]; }; then
      kill -TERM $saver; wait $saver || true
      kill "$logo"
      return 0
    fi
    previous=$now
    sleep 0.5
  done
  fail "$name: no steady picture"
}
mean() { convert "$shots/$1.png" -format '%[fx:mean]' info:; }
# How many pixels of two screenshots differ.
differing() { compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

blank=1 shoot light0 --light 0 --jellyfish 0 --particles 0
shoot light100 --light 100 --jellyfish 0 --particles 0
above "$(mean light100)" "$(mean light0)" || fail "--light 100 ($(mean light100)) not brighter than --light 0 ($(mean light0))"
echo "  --light: 0 gives $(mean light0), 100 gives $(mean light100)"
shoot snowy --light 0 --jellyfish 0 --particles 10000
above "$(mean snowy)" "$(mean light0)" || fail "--particles 10000 ($(mean snowy)) adds nothing to 0 ($(mean light0))"
echo "  --particles: 0 gives $(mean light0), 10000 gives $(mean snowy)"
shoot jellyfish --light 0 --particles 0 --jellyfish 8 --no-glow
above "$(mean jellyfish)" "$(mean light0)" || fail "--jellyfish 8 ($(mean jellyfish)) adds nothing to 0 ($(mean light0))"
echo "  --jellyfish: 0 gives $(mean light0), 8 gives $(mean jellyfish)"
# The glow changes the jellyfish's colours, not necessarily the mean: the pictures are compared
# pixel by pixel, against a second run of the same options.
shoot glow --light 0 --particles 0 --jellyfish 8 --glow
shoot glow-again --light 0 --particles 0 --jellyfish 8 --glow
same=$(differing glow glow-again)
changed=$(differing glow jellyfish)
[ "$same" -le 100 ] || fail "two runs of the same options differ in $same pixels"
[ "$changed" -ge 1000 ] || fail "--glow and --no-glow differ in only $changed pixels"
echo "  --glow against --no-glow: $changed pixels differ (two runs of --glow: $same)"
shoot fps --light 0 --jellyfish 0 --particles 0 --fps
above "$(mean fps)" "$(mean light0)" || fail "--fps draws no statistics"
echo "  --fps: $(mean fps) over $(mean light0)"
cmp -s "$stored" "$work/stored-before.reg" || fail "the stored settings changed: $(diff "$work/stored-before.reg" "$stored")"
echo "  stored settings unchanged"
unset DRIFTGLOW_FIXED_CLOCK

if [ -z "${DRIFTGLOW_SKIP_XSCREENSAVER:-}" ]; then
  echo "== Debian's xscreensaver"
  # xscreensaver will not run hacks as root: an unprivileged user runs the daemon.
  home=$work/home
  mkdir -p "$home"
  as_nobody=(setpriv --reuid=nobody --regid=nogroup --init-groups
    env HOME="$home" DISPLAY="$DISPLAY" XDG_CONFIG_HOME="$home/.config")
  # The programs: line as the README gives it, and with single dashes as hacks are often listed.
  for options in "--root --jellyfish 3 --particles 4000" "-root -jellyfish 3 -particles 4000"; do
    cat >"$home/.xscreensaver" <<XS
mode:		one
selected:	0
timeout:	0:30:00
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
programs:	GL: $exe $options	\\n\\

XS
    chown -R nobody: "$home"
    # setpriv and env exec what follows, so $daemon is xscreensaver itself.
    "${as_nobody[@]}" xscreensaver --no-splash >"$work/xscreensaver.log" 2>&1 &
    daemon=$!
    pids+=($daemon)
    sleep 2
    "${as_nobody[@]}" xscreensaver-command --activate >/dev/null
    hack=""
    for _ in $(seq 50); do hack=$(pgrep -u nobody -f -- "^$exe $options" || true); [ -n "$hack" ] && break; sleep 0.1; done
    [ -n "$hack" ] || { cat "$work/xscreensaver.log"; fail "xscreensaver did not start the hack ($options)"; }
    sleep "$settle"
    # The first frame covers the whole screen, drawn at the saver's idle priority: on a loaded
    # machine it may take a while.
    [[ $options == --* ]] && dashes=two-dashes || dashes=one-dash
    expect_scene root "$shots/xscreensaver-$dashes.png" "xscreensaver ($options)" 40
    [ -z "$(xdotool search --onlyvisible --classname driftglow 2>/dev/null)" ] ||
      fail "xscreensaver ($options): the hack shows a window of its own"
    "${as_nobody[@]}" xscreensaver-command --deactivate >/dev/null
    wait_end "$hack" 20
    echo "  $options: activation started the hack (pid $hack), deactivation ended it within 2 s"
    "${as_nobody[@]}" xscreensaver-command --exit >/dev/null 2>&1 || true
    wait_end "$daemon" 50
    wait "$daemon" 2>/dev/null || true
    left=$(live_processes nobody "driftglow|xscreensaver")
    [ -z "$left" ] || fail "left running: $left"
    echo "  nothing left running"
  done
fi

echo "== Debian's xsecurelock"
expect_xsecurelock "$exe" "$shots/xsecurelock.png" xsecurelock
echo "hack mode checks passed"
