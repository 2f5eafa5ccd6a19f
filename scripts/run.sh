#!/usr/bin/env bash
# Installs what is missing, builds the saver and runs it: in a window when a display is
# available, otherwise headless for a while. It also draws the jellyfish body parts through
# their pulse into snapshots/pulse.png, so a machine without a display still shows the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIFTGLOW_TESTS=OFF -DDRIFTGLOW_BENCH=OFF
cmake --build build -j"$(nproc)" --target driftglow driftglow_snapshot_tool
mkdir -p snapshots
build/tools/snapshot/driftglow_snapshot --together --keyframes 0,1,2,3,4,5,6,7,8,9 snapshots/pulse.png
echo "The body parts through their pulse: snapshots/pulse.png"
if [ -n "${DISPLAY:-}" ] && command -v xset >/dev/null && xset q >/dev/null 2>&1; then
  exec build/driftglow /t
fi
echo "No display: running the saver headless for 10 seconds, frames in snapshots/"
DRIFTGLOW_DISPLAY=headless DRIFTGLOW_CAPTURE=snapshots timeout 10 build/driftglow /t || [ $? -eq 124 ]
