#!/usr/bin/env bash
# Packaging checks on a built tree (default: build/): the Debian package builds, lintian finds
# no error and no warning in it or its debug-symbols package, the executable in it is stripped and
# its debug information is in the debug-symbols package under its build id, Installed-Size
# counts what the package holds; the package installs,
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
rm -f "$build"/driftglow_*.deb "$build"/driftglow-dbgsym_*.ddeb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/driftglow_*.deb)
ddeb=$(ls "$build"/driftglow-dbgsym_*.ddeb)
lintian --pedantic --display-info "$deb" "$ddeb" 2>/dev/null | tee "$build/lintian.txt" | sed 's/^/  /'
! grep -q '^[EW]:' "$build/lintian.txt" || { echo "lintian reports errors or warnings"; exit 1; }

unpacked=$build/package-check
rm -rf "$unpacked"
mkdir -p "$unpacked"
dpkg-deb --extract "$deb" "$unpacked/deb"
dpkg-deb --extract "$ddeb" "$unpacked/ddeb"
exe=$unpacked/deb/usr/bin/driftglow
file -b "$exe" | grep -q ', stripped' || { echo "the packaged executable is not stripped: $(file -b "$exe")"; exit 1; }
build_id=$(readelf -n "$exe" | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
debug=$unpacked/ddeb/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[ -n "$build_id" ] && [ -f "$debug" ] || { echo "no debug file for build id '$build_id' in $ddeb"; exit 1; }
readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' || { echo "$debug holds no debug information"; exit 1; }
# dpkg's rule: each file and symbolic link in KiB, rounded up, anything else 1 KiB.
size=$(find "$unpacked/deb" -mindepth 1 -printf '%y %s\n' |
  awk '{ kib += ($1 == "f" || $1 == "l") ? int(($2 + 1023) / 1024) : 1 } END { print kib }')
field=$(dpkg-deb --field "$deb" Installed-Size)
[ "$field" = "$size" ] || { echo "Installed-Size is $field KiB, the package holds $size KiB"; exit 1; }
echo "  $(stat -c %s "$deb") bytes; stripped executable $(stat -c %s "$exe") bytes, Installed-Size $field KiB; debug file $(stat -c %s "$debug") bytes"
rm -rf "$unpacked"
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\):/  \1:/p'
depends=$(dpkg-deb --field "$deb" Depends)
for package in libwayland-client0 libwayland-egl1 libxkbcommon0; do
  grep -qw -- "$package" <<<"$depends" || { echo "the package does not depend on $package, which the saver links"; exit 1; }
done
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq -o DPkg::Lock::Timeout=300 "./$deb" >/dev/null
source scripts/xvfb.sh
start_test_session packaging 640x480
trap 'DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get remove -y -qq -o DPkg::Lock::Timeout=300 driftglow >/dev/null; end_test_session' EXIT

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
