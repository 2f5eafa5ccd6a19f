#!/usr/bin/env bash
# Installs the Debian 12 packages Driftglow needs to build, run and test, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libegl-mesa0 libgl1-mesa-dri libepoxy-dev
  libx11-dev libxext-dev libxrandr-dev libxtst-dev xvfb xauth x11-apps x11-utils x11-xserver-utils xdotool openbox imagemagick libgtk-3-dev
  libcairo2-dev libpango1.0-dev
  libwayland-dev wayland-protocols libxkbcommon-dev sway grim wtype
  libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev zlib1g-dev libtbb-dev libhwy-dev
  python3 libxml2-utils desktop-file-utils man-db file lintian xscreensaver xscreensaver-data xsecurelock
)
# MATE's screen saver and a session bus for it, without what a MATE desktop recommends beside it
# (power manager, panel, file manager), which the tests do not use.
lean_packages=(mate-screensaver dbus-x11)
missing=()
lean_missing=()
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${lean_packages[@]}"; do installed "$p" || lean_missing+=("$p"); done
if ((${#missing[@]} + ${#lean_missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  ((${#missing[@]} == 0)) || DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
  ((${#lean_missing[@]} == 0)) ||
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${lean_missing[@]}"
fi
