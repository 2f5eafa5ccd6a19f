#!/usr/bin/env bash
# Installs what is missing, builds the saver and runs it: in a window when a display is
# available, otherwise headless for a while, writing snapshots of the scene as PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIFTGLOW_TESTS=OFF -DDRIFTGLOW_BENCH=OFF
cmake --build build -j"$(nproc)" --target driftglow
if [ -n "${DISPLAY:-}" ] && xset q >/dev/null 2>&1; then
  exec build/driftglow /t
fi
mkdir -p snapshots
echo "No display: running headless for 10 seconds, snapshots in snapshots/"
DRIFTGLOW_DISPLAY=headless DRIFTGLOW_CAPTURE=snapshots timeout 10 build/driftglow /t || true
