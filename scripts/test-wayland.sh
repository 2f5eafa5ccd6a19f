#!/usr/bin/env bash
# The saver on Wayland, with the given executable (default: build/driftglow): Debian's sway,
# headless with the pixman renderer and two 1024x768 outputs side by side, run by an unprivileged
# user (sway refuses root), as is the saver. grim takes the screenshots, wtype types the keys.
#   - the backend's own suite (platform_wayland_tests, beside the executable's build) against
#     this compositor.
#   - /t: a toplevel titled "Glimmerdeep Screensaver" with the app id driftglow, drawing the
#     scene; F makes it cover an output and F again brings the window back; Escape ends it with
#     exit code 0.
#   - /s: both outputs covered by the saver (sway's grey background shows nowhere), the scene on
#     the best adapter's output and still moving, the other black; a key outside the accelerator
#     table leaves it running, Escape ends it with exit code 0; SIGTERM ends it within a second
#     with exit code 0.
#   - /s --every-screen: the scene on both outputs (both halves of a grim capture); with one
#     output disabled the saver goes on drawing on the other; Escape ends it with exit code 0.
#   - /c: the settings sheet shows (GTK on Wayland); Escape cancels it with exit code 0.
#   - an output unplugged (in a nested sway, whose outputs are windows that can be closed) while
#     /t runs: the saver releases it, and F no longer gives it to the full-screen surface.
#   - /p 123, --root and XSCREENSAVER_WINDOW name windows Wayland does not have: exit code 2 and
#     a message.
# The seat has a keyboard from the start, as a user's has, so the saver gets its keymap while it
# connects. The backend is chosen by WAYLAND_DISPLAY alone (DISPLAY unset). Screenshots are kept in
# $DRIFTGLOW_WAYLAND_SHOTS (default: a temporary folder).
set -euo pipefail
exe=$(realpath "${1:-build/driftglow}")
test_name=wayland
user=${DRIFTGLOW_WAYLAND_USER:-driftglow-wayland}  # another name keeps runs at the same time apart
work=$(mktemp -d)
pids=()
# The test user runs nothing but what this script starts: all of it ends with the script.
end_session() {
  for pid in "${pids[@]}" $(pgrep -u "$user" || true); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap end_session EXIT
fail() { echo "$test_name: $*" >&2; exit 1; }

id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
chmod 755 "$work"
mkdir -m 700 "$work/runtime" "$work/home"
chown "$user" "$work/runtime" "$work/home"
shots=${DRIFTGLOW_WAYLAND_SHOTS:-$work/home/shots}
mkdir -p "$shots"
chown "$user" "$shots"
cat >"$work/sway.config" <<'EOF'
output HEADLESS-1 mode 1024x768 position 0 0 bg #333333 solid_color
output HEADLESS-2 mode 1024x768 position 1024 0 bg #333333 solid_color
EOF
chmod 644 "$work/sway.config"

# as_user COMMAND...: runs the command as the test user in the compositor's session.
as_user() {
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/home/config" WAYLAND_DISPLAY="${socket:-}" "$@"
}
as_user env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=2 \
  WAYLAND_DISPLAY= sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
pids+=($!)
socket=""
for _ in $(seq 100); do
  socket=$(find "$work/runtime" -name 'wayland-*' -type s -printf '%f\n' | head -n 1)
  [ -n "$socket" ] && ls "$work/runtime"/sway-ipc.* >/dev/null 2>&1 && break
  sleep 0.1
done
[ -n "$socket" ] || fail "sway did not start: $(cat "$work/sway.log")"
swaysock=$(ls "$work/runtime"/sway-ipc.*)
sway_tree() { as_user env SWAYSOCK="$swaysock" swaymsg -t get_tree; }
# A keyboard for the whole session, as a user has one: without it the seat has a keyboard only
# while a wtype runs, and a saver busy with a frame would ask for it after wtype's key was sent.
as_user wtype -s 86400000 &
pids+=($!)
disown  # ended with the session, without a job notice

# The saver as the test user; its process (not runuser's) in $saver.
start_saver() {
  as_user "$exe" "$@" >"$work/saver.log" 2>&1 &
  runner=$!
  pids+=("$runner")
  saver=""
  for _ in $(seq 50); do saver=$(pgrep -u "$user" -x driftglow || true); [ -n "$saver" ] && break; sleep 0.1; done
  [ -n "$saver" ] || fail "$*: the saver did not start: $(cat "$work/saver.log")"
}

# Whether the process runs: a zombie has ended, only its parent has not reaped it yet.
running() { local state; state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]; }

# expect_end NAME TENTHS: the saver ends within the time, with exit code 0 (runuser passes it on).
expect_end() {
  for _ in $(seq "$2"); do running "$saver" || break; sleep 0.1; done
  running "$saver" && fail "$1: the saver still runs after $(($2 / 10)).$(($2 % 10)) s"
  local code=0
  wait "$runner" || code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code ($(cat "$work/saver.log"))"
}

# A key typed through a virtual keyboard of its own.
type_key() { as_user timeout 10 wtype -k "$1"; }

# means OUTPUT FILE: a screenshot of the output into FILE (PNG), and its mean red, green and blue
# from 0 to 1 below the top 32 rows: there a window has sway's blue title bar, which alone would
# pass for the scene over a window that shows nothing.
means() {
  as_user timeout 10 grim -o "$1" "$2"
  convert "$2" -crop +0+32 +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]\n' info:
}
# grey_share FILE: the share of its pixels in sway's grey background.
grey_share() { convert "$1" -fill white -opaque '#333333' -fill black +opaque white -format '%[fx:mean]\n' info:; }

# scene_means R G B: means of the scene, dark blue water: blue well above red (the scene's is some
# five times red, a grey window with blue borders barely above), far from white.
scene_means() { awk -v r="$1" -v g="$2" -v b="$3" 'BEGIN { exit !(b > 1.5 * r && b > 0.02 && (r + g + b) / 3 < 0.5) }'; }

# expect_scene OUTPUT FILE NAME: the output shows the scene, retaken for up to 20 s while the
# machine is busy.
expect_scene() {
  local r g b
  for _ in $(seq 40); do
    read -r r g b < <(means "$1" "$2")
    scene_means "$r" "$g" "$b" && return 0
    sleep 0.5
  done
  fail "$3: $2 does not show the scene (means $r $g $b)"
}

echo "== the backend's suite against this compositor"
suite=$(dirname "$exe")/tests/platform_display/wayland/platform_wayland_tests
[ -x "$suite" ] || fail "no $suite: build the target platform_wayland_tests"
as_user env SWAYSOCK="$swaysock" "$suite" >"$work/suite.log" 2>&1 || fail "the backend's suite failed: $(cat "$work/suite.log")"
grep -E '^\[  (PASSED|FAILED) ' "$work/suite.log" | sed 's/^/  /'

echo "== /t: a toplevel drawing the scene"
start_saver /t
expect_scene HEADLESS-1 "$shots/t.png" "/t"
tree=$(sway_tree)
grep -q '"name": "Glimmerdeep Screensaver"' <<<"$tree" || fail "/t: no window titled Glimmerdeep Screensaver"
grep -q '"app_id": "driftglow"' <<<"$tree" || fail "/t: no window with the app id driftglow"
echo "  /t: titled window with the scene ($shots/t.png)"
# F switches to full screen, a layer surface on an output (no longer a window of sway's tree),
# and back to the window.
type_key f
full=""
for _ in $(seq 40); do
  grep -q '"name": "Glimmerdeep Screensaver"' <<<"$(sway_tree)" || for output in HEADLESS-1 HEADLESS-2; do
    read -r r g b < <(means "$output" "$shots/t-full-$output.png")
    scene_means "$r" "$g" "$b" && awk -v s="$(grey_share "$shots/t-full-$output.png")" 'BEGIN { exit !(s < 0.001) }' &&
      full=$output
  done
  [ -n "$full" ] && break
  sleep 0.5
done
[ -n "$full" ] || fail "/t: F did not make the saver cover an output"
type_key f
for _ in $(seq 40); do grep -q '"name": "Glimmerdeep Screensaver"' <<<"$(sway_tree)" && break; sleep 0.5; done
grep -q '"name": "Glimmerdeep Screensaver"' <<<"$(sway_tree)" || fail "/t: the second F did not bring the window back"
expect_scene HEADLESS-1 "$shots/t-back.png" "/t back from full screen"
echo "  /t: F covers $full with the scene, F again brings the window back"
type_key Escape
expect_end "/t Escape" 50
echo "  /t: Escape ends it, exit 0"

# expect_moving OUTPUT SHOT LATER WHAT: a capture of OUTPUT into LATER differs from SHOT. Retaken for
# up to 5 s: a busy machine may not have drawn the next frame yet.
expect_moving() {
  local differing
  for _ in $(seq 10); do
    as_user timeout 10 grim -o "$1" "$3"
    differing=$(compare -metric AE "$2" "$3" null: 2>&1 || true)
    [ "${differing%% *}" != 0 ] && return 0
    sleep 0.5
  done
  fail "$4 stands still"
}

echo "== /s: both outputs covered, keys, SIGTERM"
start_saver /s
# The outputs' surfaces may appear one after the other on a busy machine: retaken until one shows
# the scene and both are covered, for up to 20 s.
for _ in $(seq 40); do
  scene=""
  covered=0
  for output in HEADLESS-1 HEADLESS-2; do
    read -r r g b < <(means "$output" "$shots/s-$output.png")
    scene_means "$r" "$g" "$b" && scene=$output
    awk -v s="$(grey_share "$shots/s-$output.png")" 'BEGIN { exit !(s < 0.001) }' && covered=$((covered + 1))
  done
  [ -n "$scene" ] && [ "$covered" -eq 2 ] && break
  sleep 0.5
done
[ -n "$scene" ] || fail "/s: no output shows the scene"
for output in HEADLESS-1 HEADLESS-2; do
  share=$(grey_share "$shots/s-$output.png")
  awk -v s="$share" 'BEGIN { exit !(s < 0.001) }' || fail "/s: $output is not covered by the saver ($share of it is sway's background)"
  [ "$output" = "$scene" ] && continue
  read -r r g b < <(convert "$shots/s-$output.png" -format '%[fx:maxima.r] %[fx:maxima.g] %[fx:maxima.b]\n' info:)
  awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r + g + b < 0.01) }' || fail "/s: $output, left black, shows something ($r $g $b)"
done
expect_moving "$scene" "$shots/s-$scene.png" "$shots/s-later.png" "/s: the scene on $scene"
type_key space
sleep 1
running "$saver" || fail "/s: the space bar ended the saver"
type_key Escape
expect_end "/s Escape" 50
echo "  /s: the scene on $scene and moving, the other output black, both covered; space leaves it, Escape ends it, exit 0"

start_saver /s
expect_scene "$scene" "$shots/s-sigterm.png" "/s before SIGTERM"
kill -TERM "$saver"
expect_end "/s SIGTERM" 10
echo "  /s: SIGTERM ends it within a second, exit 0"

echo "== /s --every-screen: the scene on both outputs, and on one when the other goes away"
# halves NAME: a grim capture of both outputs into NAME.png, and what each half shows: "scene"
# (dark blue water), "black" or "other".
halves() {
  as_user timeout 10 grim "$shots/$1.png"
  convert "$shots/$1.png" -crop 2x1@ +repage \
    -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:maxima.r + maxima.g + maxima.b]\n' info: |
    awk '{ printf "%s ", ($3 > $1 && $3 > 0.02 && ($1 + $2 + $3) / 3 < 0.5) ? "scene" : ($4 < 0.01 ? "black" : "other") }'
}
start_saver /s --every-screen
for _ in $(seq 40); do
  shown=$(halves every)
  [ "$shown" = "scene scene " ] && break
  sleep 0.5
done
[ "$shown" = "scene scene " ] || fail "/s --every-screen: the outputs show $shown, not the scene on both ($shots/every.png)"
echo "  /s --every-screen: the scene on both outputs ($shots/every.png)"
# Disabling an output takes it away from the saver as unplugging it would: its layer surface is
# closed, and the other output goes on drawing.
as_user env SWAYSOCK="$swaysock" swaymsg output HEADLESS-2 disable >/dev/null
sleep 2
running "$saver" || fail "/s --every-screen: the saver ended when HEADLESS-2 went away ($(cat "$work/saver.log"))"
expect_scene HEADLESS-1 "$shots/every-one-left.png" "/s --every-screen after HEADLESS-2 went away"
expect_moving HEADLESS-1 "$shots/every-one-left.png" "$shots/every-one-left-later.png" \
  "/s --every-screen: HEADLESS-1 after HEADLESS-2 went away"
type_key Escape
expect_end "/s --every-screen Escape" 50
as_user env SWAYSOCK="$swaysock" swaymsg output HEADLESS-2 enable >/dev/null
echo "  /s --every-screen: with HEADLESS-2 gone HEADLESS-1 goes on drawing; Escape ends it, exit 0"

echo "== /c: the settings sheet through GTK on Wayland"
start_saver /c
for _ in $(seq 40); do grep -q '"name": "Glimmerdeep Screensaver"' <<<"$(sway_tree)" && break; sleep 0.5; done
grep -q '"name": "Glimmerdeep Screensaver"' <<<"$(sway_tree)" || fail "/c: no sheet titled Glimmerdeep Screensaver ($(cat "$work/saver.log"))"
as_user timeout 10 grim -o HEADLESS-1 "$shots/c.png"
type_key Escape
expect_end "/c Escape" 50
echo "  /c: the sheet is shown ($shots/c.png); Escape cancels it, exit 0"

echo "== an output unplugged under /t"
# A nested sway, whose two outputs are windows of the headless one: closing such a window unplugs
# its output. /t runs there with its protocol traced; the output its full screen went to is
# unplugged, and the saver must release it and give it to no surface after.
nested_sock=$work/runtime/nested-ipc.sock
# The scenario runs in a subshell of its own, whose processes (the nested sway above all) end
# with it, whether it passes or fails.
end_unplug_run() {
  for pid in "${pids[@]:$unplug_first_pid}"; do kill "$pid" 2>/dev/null || true; done
  pkill -u "$user" -x driftglow 2>/dev/null || true
  sleep 1
  rm -f "$nested_sock"
  find "$work/runtime" -maxdepth 1 -name 'wayland-*' ! -name "$socket" ! -name "$socket.lock" -delete
}
unplug_under_t() {
  unplug_first_pid=${#pids[@]}
  trap end_unplug_run EXIT
  as_user env SWAYSOCK="$nested_sock" WLR_BACKENDS=wayland WLR_WL_OUTPUTS=2 WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.config" >"$work/nested.log" 2>&1 &
  pids+=($!)
  nested_socket=""
  for _ in $(seq 100); do
    nested_socket=$(find "$work/runtime" -name 'wayland-*' -type s -printf '%f\n' | grep -vx "$socket" | head -n 1 || true)
    [ -n "$nested_socket" ] && [ -S "$nested_sock" ] && break
    sleep 0.1
  done
  [ -n "$nested_socket" ] && [ -S "$nested_sock" ] || fail "the nested sway did not start: $(cat "$work/nested.log")"
  nested() { as_user env WAYLAND_DISPLAY="$nested_socket" SWAYSOCK="$nested_sock" "$@"; }
  nested wtype -s 86400000 &
  pids+=($!)
  disown
  nested env WAYLAND_DEBUG=client "$exe" /t >"$work/trace.log" 2>&1 &
  runner=$!
  pids+=("$runner")
  for _ in $(seq 50); do saver=$(pgrep -u "$user" -x driftglow || true); [ -n "$saver" ] && break; sleep 0.1; done
  [ -n "$saver" ] || fail "unplug: the saver did not start: $(tail -n 5 "$work/trace.log")"
  in_nested_tree() { grep -q '"name": "Glimmerdeep Screensaver"' <<<"$(nested swaymsg -t get_tree)"; }
  for _ in $(seq 40); do in_nested_tree && break; sleep 0.5; done
  in_nested_tree || fail "unplug: no window in the nested sway"
  # layer_outputs: the output named by each layer surface the saver asked for, in order.
  layer_outputs() { grep -o 'get_layer_surface([^)]*' "$work/trace.log" | awk -F', ' '{ print $3 }'; }
  wait_layers() {
    for _ in $(seq 60); do [ "$(layer_outputs | wc -l)" -ge "$1" ] && return 0; sleep 0.5; done
    fail "unplug: F made no full-screen surface ($(tail -n 5 "$work/trace.log"))"
  }
  # The saver's own trace says whether its newest window or layer surface has the keyboard: an enter
  # after the surface was made and after the last leave. A key typed while none has it is lost, and
  # after an unplug sway may leave the moved window unfocused, so it is focused as a user clicks it.
  keyboard_held() {
    awk '/-> .*(get_layer_surface|get_toplevel)\(/ { made = NR } /wl_keyboard@[0-9]+\.enter\(/ { enter = NR }
      /wl_keyboard@[0-9]+\.leave\(/ { leave = NR } END { exit !(enter > leave && enter > made) }' "$work/trace.log"
  }
  press_f() {
    for _ in $(seq 10); do keyboard_held && break; sleep 0.5; done
    keyboard_held || nested swaymsg -q '[title="Glimmerdeep Screensaver"] focus' 2>/dev/null || true
    for _ in $(seq 40); do keyboard_held && break; sleep 0.5; done
    keyboard_held || fail "unplug: no surface of the saver has the keyboard ($(tail -n 5 "$work/trace.log"))"
    nested timeout 10 wtype -k f
  }
  press_f
  wait_layers 1
  first=$(layer_outputs | head -n 1)
  [[ $first == wl_output@* ]] || fail "unplug: the first full screen named no output ($first)"
  press_f
  for _ in $(seq 40); do in_nested_tree && break; sleep 0.5; done
  in_nested_tree || fail "unplug: the first F back did not bring the window back"
  # The output's name in the compositor, from its xdg-output, and the parent's window that is it.
  xdg=$(grep -o "get_xdg_output(new id zxdg_output_v1@[0-9]*, $first)" "$work/trace.log" | grep -o 'zxdg_output_v1@[0-9]*')
  name=$(grep -m 1 -o "$xdg\.name(\"[^\"]*\")" "$work/trace.log" | cut -d'"' -f2)
  [ -n "$name" ] || fail "unplug: no name for $first"
  as_user env SWAYSOCK="$swaysock" swaymsg -q "[title=\"wlroots - $name\"] kill" || fail "unplug: no window of $name"
  global=$(grep -o "bind([0-9]*, \"wl_output\", [0-9], new id \[unknown\]@${first#wl_output@})" "$work/trace.log" |
    grep -o '[0-9]*' | sed -n 1p)
  for _ in $(seq 40); do grep -q "global_remove($global)" "$work/trace.log" && break; sleep 0.5; done
  grep -q "global_remove($global)" "$work/trace.log" || fail "unplug: the saver was not told $name went"
  press_f
  wait_layers 2
  again=$(layer_outputs | tail -n 1)
  [ "$again" != "$first" ] || fail "unplug: full screen after the unplug was given the removed $first ($name)"
  grep -q -- "-> $first\.release()" "$work/trace.log" || fail "unplug: $first ($name) was never released"
  press_f
  for _ in $(seq 40); do in_nested_tree && break; sleep 0.5; done
  in_nested_tree || fail "unplug: the second F did not bring the window back"
  nested timeout 10 grim "$shots/unplug-back.png"
  nested timeout 10 wtype -k Escape
  expect_end "unplug Escape" 100
  # The nested sway ends, and its windows leave the headless one.
  nested swaymsg -q exit 2>/dev/null || true
  echo "  unplug: $name ($first) released when it went, full screen then on ${again:-?}; F back, Escape, exit 0"
}
(unplug_under_t) || exit 1

echo "== windows of other programs"
for arguments in "/p 123" "--root" "XSCREENSAVER_WINDOW=123"; do
  code=0
  if [[ $arguments == XSCREENSAVER_WINDOW=* ]]; then
    as_user env "$arguments" "$exe" >"$work/refused.log" 2>&1 || code=$?
  else
    # shellcheck disable=SC2086  # the arguments are split on purpose
    as_user "$exe" $arguments >"$work/refused.log" 2>&1 || code=$?
  fi
  [ "$code" -eq 2 ] || fail "$arguments: exit code $code, not 2"
  grep -q "no windows of other programs" "$work/refused.log" || fail "$arguments: no message ($(cat "$work/refused.log"))"
  echo "  $arguments: exit 2, $(cat "$work/refused.log")"
done
echo "wayland: all checks passed"
