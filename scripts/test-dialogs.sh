#!/usr/bin/env bash
# The settings sheet under Xvfb with the given executable (default: build/driftglow), used with
# the keyboard alone: `driftglow /c` shows the sheet; Tab and the arrow keys move the jellyfish
# count, Return on "Press This to do Display Settings" opens the display settings and Escape
# closes them; the Sea page's light is moved and Return confirms. The registry then holds the
# new values. Screenshots of the three pages and the display settings are kept in
# $DRIFTGLOW_DIALOG_SHOTS (default: a temporary folder). Then the sheet is shown for a foreign
# owner window and for an owner id that is no window. Last, scripts/test-saver-dialogs.sh checks
# the sheet and the window menu of a running saver.
set -euo pipefail
exe=$(realpath "${1:-build/driftglow}")
source "$(dirname "$0")/xvfb.sh"
start_test_session "dialogs" 1024x768
shots=${DRIFTGLOW_DIALOG_SHOTS:-$work/shots}
mkdir -p "$shots"

source "$(dirname "$0")/dialog-helpers.sh"

"$exe" /c &
saver=$!
pids+=("$saver")
find_window "Glimmerdeep Screensaver"
sheet=$window
shoot settings-page
keys Tab Tab Right Right   # to the jellyfish trackbar: 1 -> 3
keys Tab Return            # "Press This to do Display Settings"
find_window "Display Settings"
shoot display-settings
keys Escape
for _ in $(seq 50); do xdotool search --name "^Display Settings\$" >/dev/null || break; sleep 0.1; done
xdotool search --name "^Display Settings\$" >/dev/null && fail "the display settings did not close"
window=$sheet
xdotool windowfocus --sync "$window" 2>/dev/null || true
keys shift+Tab shift+Tab shift+Tab shift+Tab Right   # to the page tabs, then "Sea"
keys Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right  # light 20 -> 37
shoot sea-page
keys shift+Tab Right       # "Help"
shoot help-page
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
pids+=($!)
owner=$(timeout 10 xdotool search --sync --name '^owner-window$' | head -n 1)
[ -n "$owner" ] || fail "no owner window"
cp "$registry" "$work/registry-before"
for id in "$owner" 305419896; do
  "$exe" "/c:$id" &
  saver=$!
  pids+=("$saver")
  find_window "Glimmerdeep Screensaver"
  transient=$(xprop -id "$window" WM_TRANSIENT_FOR 2>/dev/null || true)
  if [ "$id" = "$owner" ]; then
    [ "$(printf '%d' "$(echo "$transient" | grep -o '0x[0-9a-f]*')" 2>/dev/null)" = "$owner" ] ||
      fail "the sheet is not transient for its owner: $transient"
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
echo "dialogs: sheet, keyboard, display settings and registry as expected; screenshots in $shots"
"$(dirname "$0")/test-saver-dialogs.sh" "$exe"
