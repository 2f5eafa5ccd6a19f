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
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
