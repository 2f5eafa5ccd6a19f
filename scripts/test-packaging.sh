#!/usr/bin/env bash
# Packaging checks on a built tree (default: build/): the Debian package builds and installs,
# the installed files are in their places, the installed hack runs in hack mode (under an Xvfb of
# its own, into a window named by XSCREENSAVER_WINDOW, ending with exit code 0 on SIGTERM),
# Debian's xsecurelock runs the installed module saver_driftglow over the whole screen, the
# xscreensaver settings file is well-formed, has the structure of the ones Debian's xscreensaver
# ships, and every option it offers is accepted by the installed executable. The package is
# removed again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

echo "== Debian package"
rm -f "$build"/driftglow_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/driftglow_*.deb)
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\):/  \1:/p'
depends=$(dpkg-deb --field "$deb" Depends)
for package in libwayland-client0 libwayland-egl1 libxkbcommon0; do
  grep -qw -- "$package" <<<"$depends" || { echo "the package does not depend on $package, which the saver links"; exit 1; }
done
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "./$deb" >/dev/null
source scripts/xvfb.sh
start_test_session packaging 640x480
trap 'DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get remove -y -qq driftglow >/dev/null; end_test_session' EXIT

for file in /usr/bin/driftglow /usr/libexec/xscreensaver/driftglow /usr/libexec/xsecurelock/saver_driftglow \
  /usr/share/xscreensaver/config/driftglow.xml /usr/share/applications/screensavers/driftglow.desktop \
  /usr/share/icons/hicolor/48x48/apps/driftglow.png /usr/share/icons/hicolor/256x256/apps/driftglow.png \
  /usr/share/man/man6/driftglow.6.gz; do
  [ -e "$file" ] || { echo "missing after install: $file"; exit 1; }
done
/usr/libexec/xscreensaver/driftglow --version
desktop-file-validate /usr/share/applications/screensavers/driftglow.desktop
man_warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l /usr/share/man/man6/driftglow.6.gz 2>&1 >/dev/null)
[ -z "$man_warnings" ] || { echo "man page warnings: $man_warnings"; exit 1; }

echo "== the installed hack in hack mode"
xlogo -title packaging-window -geometry 320x240+10+10 >/dev/null 2>&1 &
pids+=($!)
window=$(timeout 10 xdotool search --sync --name '^packaging-window$' | head -n 1)
[ -n "$window" ] || fail "no test window"
XSCREENSAVER_WINDOW=$window /usr/libexec/xscreensaver/driftglow --root --jellyfish 2 &
hack=$!
pids+=("$hack")
sleep 2
expect_scene "$window" "$work/installed-hack.png" "installed hack"
kill -TERM "$hack"
wait "$hack" && code=0 || code=$?
[ "$code" -eq 0 ] || fail "installed hack: exit code $code after SIGTERM"
echo "  the scene in the daemon's window, exit code 0 on SIGTERM"

echo "== the installed xsecurelock module"
expect_xsecurelock saver_driftglow "$work/installed-xsecurelock.png" "installed xsecurelock module"

echo "== xscreensaver settings file"
xml=/usr/share/xscreensaver/config/driftglow.xml
xmllint --noout "$xml"
python3 tests/packaging/hack_settings_structure.py "$xml" /usr/share/xscreensaver/config

# Every argument the settings page can produce: each slider at its low, default and high value,
# each check box both ways.
mapfile -t offered < <(xmllint --xpath '//number' "$xml" | tr -s ' \n' ' ' |
  sed 's|/>|/>\n|g' | while read -r element; do
    [ -n "$element" ] || continue
    arg=$(sed -n 's/.* arg="\([^"]*\)".*/\1/p' <<<"$element")
    for attribute in low default high; do
      value=$(sed -n "s/.* $attribute=\"\\([^\"]*\\)\".*/\\1/p" <<<"$element")
      echo "${arg//%/$value}"
    done
  done; xmllint --xpath '//boolean/@arg-set | //boolean/@arg-unset | //command/@arg' "$xml" |
  sed -n 's/.*="\(.*\)"/\1/p')
((${#offered[@]} >= 5)) || { echo "too few options found in $xml"; exit 1; }
for args in "${offered[@]}"; do
  # --help after the options: the options are read (and a bad one refused) before the help.
  # shellcheck disable=SC2086
  /usr/libexec/xscreensaver/driftglow $args --help >/dev/null ||
    { echo "the executable refuses '$args' from $xml"; exit 1; }
  echo "  accepted: $args"
done
echo "packaging checks passed"
