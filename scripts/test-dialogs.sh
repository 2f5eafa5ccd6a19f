#!/usr/bin/env bash
# The settings sheet under Xvfb with the given executable (default: build/driftglow), used with
# the keyboard alone: `driftglow /c` shows the sheet; Tab and the arrow keys move the jellyfish
# count, Return on "Press This to do Display Settings" opens the display settings, Return on
# their "Help" shows its message box, Space on their display-mode list opens it, Escape closes
# each; the Sea page's light is moved,
# Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Up and Ctrl+Page Down switch pages and Return confirms. The
# registry then holds the new values. Every window shown is painted on the screen within a
# second (expect_painted: taken from the root window) and again when uncovered; the screenshots
# are kept in $DRIFTGLOW_DIALOG_SHOTS (default: a temporary folder). Then the sheet is shown for
# a foreign owner window, which goes away while the sheet is open, and for an owner id that is no
# window, and the error box of a saver that cannot start (no OpenGL 3.3) is shown and closed.
# Then the sheet, the display settings, their box and list, and the error box once more under
# openbox. Last,
# scripts/test-saver-dialogs.sh checks the sheet and the window menu of a running saver.
set -euo pipefail
exe=$(realpath "${1:-build/driftglow}")
source "$(dirname "$0")/xvfb.sh"
start_test_session "dialogs" 1024x768
shots=${DRIFTGLOW_DIALOG_SHOTS:-$work/shots}
mkdir -p "$shots"

source "$(dirname "$0")/dialog-helpers.sh"

# new_window WINDOW...: waits for a shown window of ours other than the ones given; its id in
# $window, or empty.
new_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --classname driftglow | grep -vxF -f <(printf '%s\n' "$@") | head -n 1 || true)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
}

# open_display_settings NAME KEYS...: the keys, typed in the sheet $sheet, open the display
# settings, painted; Return on "Help" (their first control) shows its message box, painted;
# Escape closes the box and the display settings, uncovered, are painted again; Tab and Space
# open the display-mode list, painted over them, and Escape closes it; Escape closes the display
# settings too and the sheet, uncovered, is painted again and has the focus. Screenshots NAME,
# NAME-help, NAME-uncovered, NAME-mode-list, NAME-closed.
open_display_settings() {
  local name=$1 settings
  shift
  remember_screen
  keys "$@"
  find_window "Display Settings"
  settings=$window
  expect_painted "$name"
  remember_screen
  keys Return
  # The box's caption is the adapter's name: the new window of ours.
  new_window "$sheet" "$settings"
  [ -n "$window" ] || fail "no message box from \"Help\""
  expect_painted "$name-help"
  remember_screen
  keys Escape
  for _ in $(seq 50); do xwininfo -id "$window" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
  window=$settings
  expect_painted "$name-uncovered"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  remember_screen
  keys Tab space
  new_window "$sheet" "$settings"
  [ -n "$window" ] || fail "no display-mode list from Space"
  expect_painted "$name-mode-list"
  keys Escape
  for _ in $(seq 50); do xwininfo -id "$window" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
  window=$settings
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  remember_screen
  keys Escape
  for _ in $(seq 50); do xdotool search --name "^Display Settings\$" >/dev/null || break; sleep 0.1; done
  xdotool search --name "^Display Settings\$" >/dev/null && fail "the display settings did not close"
  window=$sheet
  expect_painted "$name-closed"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

remember_screen
"$exe" /c &
saver=$!
pids+=("$saver")
find_window "Glimmerdeep Screensaver"
sheet=$window
expect_painted settings-page
keys Tab Tab Right Right   # to the jellyfish trackbar: 1 -> 3
open_display_settings display-settings Tab Return   # "Press This to do Display Settings"
remember_screen
keys shift+Tab shift+Tab shift+Tab shift+Tab Right   # to the page tabs, then "Sea"
keys Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right  # light 20 -> 37
expect_painted sea-page
remember_screen
keys shift+Tab Right       # "Help"
expect_painted help-page
# The keys that switch pages, each from the Help page or the one before: the sheet then looks
# most like the screenshot of the page they lead to.
pages=(settings-page sea-page help-page)
for step in "ctrl+Tab settings-page" "ctrl+shift+Tab help-page" "ctrl+Prior sea-page" "ctrl+Next help-page"; do
  set -- $step
  remember_screen
  keys "$1"
  expect_painted "after-$1"
  shown=$(closest_shot "after-$1" "${pages[@]}")
  [ "$shown" = "$2" ] || fail "$1 shows $shown, not $2"
  echo "  $1: $2"
done
keys Return
for _ in $(seq 300); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
kill -0 "$saver" 2>/dev/null && fail "the saver still runs after OK"
wait "$saver" || fail "the saver ended with an error"

registry=$XDG_CONFIG_HOME/driftglow/current_user.reg
grep -q '^Num=dword:00000003$' "$registry" || fail "jellyfish count not stored: $(cat "$registry")"
grep -q '^Light=dword:00000025$' "$registry" || fail "light not stored: $(cat "$registry")"

# Owned by a foreign X window with /c:<id>, the sheet is transient for it; an id that is not a
# window leaves the sheet without an owner. Escape cancels and stores nothing.
xlogo -title owner-window -geometry 200x200+600+400 >/dev/null 2>&1 &
owner_program=$!
pids+=("$owner_program")
owner=$(timeout 10 xdotool search --sync --name '^owner-window$' | head -n 1)
[ -n "$owner" ] || fail "no owner window"
cp "$registry" "$work/registry-before"
for id in "$owner" 305419896; do
  remember_screen
  "$exe" "/c:$id" &
  saver=$!
  pids+=("$saver")
  find_window "Glimmerdeep Screensaver"
  expect_painted "owner-$id"
  transient=$(xprop -id "$window" WM_TRANSIENT_FOR 2>/dev/null || true)
  if [ "$id" = "$owner" ]; then
    [ "$(printf '%d' "$(echo "$transient" | grep -o '0x[0-9a-f]*')" 2>/dev/null)" = "$owner" ] ||
      fail "the sheet is not transient for its owner: $transient"
    # The owner goes away while the sheet is open: the sheet stays, painted, and closes as usual.
    kill "$owner_program"
    for _ in $(seq 50); do xwininfo -id "$owner" >/dev/null 2>&1 || break; sleep 0.1; done
    sleep 0.5
    kill -0 "$saver" 2>/dev/null || fail "the saver ended when the sheet's owner went away"
    expect_painted owner-gone
  else
    echo "$transient" | grep -q "0x" && fail "the sheet has an owner that is not a window: $transient"
  fi
  # Without a window manager the focus can still be on its way to the sheet: focus it again
  # before another Escape.
  for _ in 1 2 3; do
    keys Escape
    for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$saver" 2>/dev/null || break
    xdotool windowfocus --sync "$window" 2>/dev/null || true
  done
  kill -0 "$saver" 2>/dev/null && fail "the saver still runs after Escape"
  wait "$saver" || fail "the saver ended with an error after Escape"
  cmp -s "$registry" "$work/registry-before" || fail "Cancel changed the registry"
done

# expect_error_box NAME: a saver that cannot start: without OpenGL 3.3 the Direct3D object cannot
# be made, and its error box is shown over the saver's window, painted; Return closes it and the
# saver ends.
expect_error_box() {
  remember_screen
  MESA_GL_VERSION_OVERRIDE=2.1 "$exe" /t &
  saver=$!
  pids+=("$saver")
  find_window "Error"
  expect_painted "$1"
  keys Return
  for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$saver" 2>/dev/null && fail "the saver that cannot start still runs after its error box"
  wait "$saver" || fail "the saver that cannot start ended with an error"
}
expect_error_box error-box

# The same nesting under a window manager: sheet, display settings, their help box. The display
# settings are opened as soon as the sheet is shown, while it may still be painting its first
# picture.
start_openbox
"$exe" /c &
saver=$!
pids+=("$saver")
find_window "Glimmerdeep Screensaver"
sheet=$window
open_display_settings openbox-display-settings Tab Tab Tab Return
keys Escape
for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
kill -0 "$saver" 2>/dev/null && fail "the sheet under openbox still runs after Escape"
wait "$saver" || fail "the sheet under openbox ended with an error"
expect_error_box openbox-error-box
echo "dialogs: sheet, keyboard, display settings, error box and registry as expected, also under openbox; screenshots in $shots"
"$(dirname "$0")/test-saver-dialogs.sh" "$exe"
