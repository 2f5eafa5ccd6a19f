#!/usr/bin/env bash
# The settings sheet and the window menu of a running windowed saver (`driftglow /t`) under
# Xvfb, with the given executable (default: build/driftglow). Each is painted on the screen
# (taken from the root window) within a second of being shown. A opens the sheet, transient for
# the saver's window, and the saver's window keeps being painted while the sheet is up (moved
# aside, the sheet uncovers the scene, not a blank window). The keyboard sets the jellyfish count
# from 0 to 8 and confirms: the registry holds 8 and the picture shows the jellyfish at once. A
# right click opens the window menu; "Always On Top" chosen from it puts the window above the
# others (_NET_WM_STATE_ABOVE) and shows its check mark; chosen again it clears both. The Menu
# key and Shift+F10 open the menu at the window's corner.
# All of it runs without a window manager, then under openbox. Screenshots are kept in
# $DRIFTGLOW_DIALOG_SHOTS (default: a temporary folder), one folder for each.
set -euo pipefail
exe=$(realpath "${1:-build/driftglow}")
source "$(dirname "$0")/xvfb.sh"
start_test_session "saver dialogs" 1024x768
all_shots=${DRIFTGLOW_DIALOG_SHOTS:-$work/shots}
source "$(dirname "$0")/dialog-helpers.sh"
registry=$XDG_CONFIG_HOME/driftglow/current_user.reg
title="Glimmerdeep Screensaver"

# Share of a screenshot's pixels brighter than a quarter of white: the jellyfish, far above the
# dark water and its specks.
bright_share() { convert "$1" -colorspace gray -threshold 25% -format '%[fx:mean]' info:; }
# Mean brightness of a screenshot, 0 to 1.
brightness() { convert "$1" -colorspace gray -format '%[fx:mean]' info:; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }
above() { xprop -id "$saver_window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }

# poll_shot NAME MEASURE MINIMUM: screenshots of the saver's area until MEASURE of it reaches
# MINIMUM (30 s at most); the measure in $measured.
poll_shot() {
  for _ in $(seq 60); do
    screen_shot "$shots/$1.png" "$saver_area"
    measured=$($2 "$shots/$1.png")
    at_least "$measured" "$3" && return 0
    sleep 0.5
  done
  return 1
}

start_saver() {
  "$exe" /t &
  saver=$!
  pids+=("$saver")
  find_window "$title"
  saver_window=$window
  saver_area=$(window_area "$saver_window")
}

# The open popup menu of the saver, by its window type; its id in $menu, or empty.
popup_menu() {
  menu=""
  for id in $(xdotool search --onlyvisible --classname driftglow 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU && menu=$id
  done
  [ -n "$menu" ]
}
# Right click in the saver's window; waits for the menu and takes a screenshot of it with the
# window around it.
open_menu() {
  remember_screen
  xdotool mousemove --window "$saver_window" 60 60 click 3
  for _ in $(seq 100); do popup_menu && break; sleep 0.1; done
  [ -n "$menu" ] || fail "no window menu after a right click"
  expect_painted "$1-shown" "$(window_area "$menu")"
  shoot "$1" 400x300+0+0
}
# open_menu_by_key STEPS...: the keys (xdotool commands) open the menu at the window's corner;
# Escape closes it.
open_menu_by_key() {
  xdotool windowfocus --sync "$saver_window" 2>/dev/null || true
  for step in "$@"; do xdotool $step; sleep 0.2; done
  for _ in $(seq 100); do popup_menu && break; sleep 0.1; done
  [ -n "$menu" ] || fail "no window menu after $*"
  local at corner
  at=$(window_area "$menu" | cut -d+ -f2-)
  corner=$(window_area "$saver_window" | cut -d+ -f2-)
  [ "$at" = "$corner" ] || fail "the menu opened by $* is at $at, not at the window's corner $corner"
  keys Escape
  for _ in $(seq 50); do popup_menu || break; sleep 0.1; done
  popup_menu && fail "Escape left the menu open"
  return 0
}
# Chooses the menu's last item, "Always On Top", with the keyboard.
choose_always_on_top() {
  keys Up Return
  for _ in $(seq 50); do popup_menu || break; sleep 0.1; done
  popup_menu && fail "the menu stays open after a choice"
  return 0
}

# Escape ends the saver. Under AddressSanitizer its exit can take long, so it gets 30 s; an
# Escape that went astray while the menu's grab was still being given up is pressed once more,
# and said so.
end_by_escape() {
  xdotool windowfocus --sync "$saver_window" 2>/dev/null || true
  keys Escape
  for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || return 0; sleep 0.1; done
  if xwininfo -id "$saver_window" >/dev/null 2>&1; then
    echo "$test_name: the saver's window was still there 10 s after Escape; Escape again"
    xdotool windowfocus --sync "$saver_window" 2>/dev/null || true
    keys Escape
  fi
  for _ in $(seq 200); do kill -0 "$saver" 2>/dev/null || return 0; sleep 0.1; done
  fail "the saver still runs after Escape"
}

# One run of the checks; $mode names its folder of screenshots and is in its messages.
run_checks() {
  test_name="saver dialogs, $mode"
  shots=$all_shots/$mode
  mkdir -p "$shots"
  # A first run makes the settings key; the checks start from no jellyfish at all.
  start_saver
  has_key() { grep -qxF '[Software\Tidewright\Driftglow]' "$registry" 2>/dev/null; }
  for _ in $(seq 300); do has_key && break; sleep 0.1; done
  kill "$saver"
  wait "$saver" || fail "the saver ended with an error on SIGTERM"
  has_key || fail "the first run made no settings key: $(cat "$registry")"
  sed -i '/^Num=/d; /^\[Software\\Tidewright\\Driftglow\]$/a Num=dword:00000000' "$registry"
  grep -qx 'Num=dword:00000000' "$registry" || fail "cannot store a jellyfish count of 0: $(cat "$registry")"

  start_saver
  poll_shot no-jellyfish brightness 0.02 || fail "the saver shows no scene (brightness $measured)"
  no_jellyfish=$(bright_share "$shots/no-jellyfish.png")

  # A opens the sheet over the saver's window. Moved aside, it uncovers the window, which the
  # saver paints again while the sheet is still open: the scene, not a blank window.
  remember_screen
  keys a
  find_window "$title" "$saver_window"
  sheet=$window
  expect_painted sheet-from-saver
  transient=$(xprop -id "$sheet" WM_TRANSIENT_FOR 2>/dev/null || true)
  [ "$(printf '%d' "$(echo "$transient" | grep -o '0x[0-9a-f]*')" 2>/dev/null)" = "$saver_window" ] ||
    fail "the sheet is not transient for the saver's window: $transient"
  shoot sheet-over-saver 700x500+0+0
  xdotool windowmove --sync "$sheet" 420 40
  poll_shot saver-behind-sheet brightness 0.02 || fail "the saver's window is not painted again behind the sheet (brightness $measured)"
  shoot sheet-moved-aside 1000x500+0+0

  # Tab, Tab to the jellyfish trackbar, End to its top (8), Return for OK.
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  keys Tab Tab End Return
  sheet_shown() { xdotool search --onlyvisible --name "^$title\$" | grep -qvx "$saver_window"; }
  for _ in $(seq 100); do sheet_shown || break; sleep 0.1; done
  sheet_shown && fail "the sheet did not close on Return"
  grep -qx 'Num=dword:00000008' "$registry" || fail "jellyfish count not stored: $(grep Num "$registry")"
  poll_shot eight-jellyfish bright_share "$(awk -v n="$no_jellyfish" 'BEGIN { print n + 0.02 }')" ||
    fail "no jellyfish appear after OK (bright share $measured, $no_jellyfish without jellyfish)"

  # "Always On Top" from the window menu, twice: its check mark and the window's state follow.
  open_menu menu-unchecked
  above && fail "the window is above the others before \"Always On Top\" was chosen"
  choose_always_on_top
  for _ in $(seq 50); do above && break; sleep 0.1; done
  above || fail "\"Always On Top\" did not put the window above the others"
  open_menu menu-checked
  cmp -s <(convert "$shots/menu-unchecked.png" -crop "$(window_area "$menu")" +repage rgb:-) \
    <(convert "$shots/menu-checked.png" -crop "$(window_area "$menu")" +repage rgb:-) &&
    fail "the menu looks the same with \"Always On Top\" checked"
  choose_always_on_top
  for _ in $(seq 50); do above || break; sleep 0.1; done
  above && fail "\"Always On Top\" chosen again left the window above the others"

  # The Menu key and Shift+F10 open it too.
  open_menu_by_key "key Menu"
  open_menu_by_key "key shift+F10"
  kill -0 "$saver" 2>/dev/null || fail "the saver ended while its menu was open"

  end_by_escape
  wait "$saver" || fail "the saver ended with an error"
  echo "$mode: passed"
}

mode=no-window-manager
run_checks

mode=openbox
start_openbox
run_checks
echo "saver dialogs: sheet over the running saver, jellyfish count applied, window menu's \"Always On Top\" as expected; screenshots in $all_shots"
