#!/usr/bin/env bash
# Frames per second and CPU use of the full-screen saver on two 1280x1024 monitors (an Xvfb
# screen of 2560x1024 split with xrandr --setmonitor), once as /s draws (the best monitor only)
# and once with --every-screen (both). Every screen gets one frame per pass of the frame loop, so
# the saver's DRIFTGLOW_TRACE=frames rate is each screen's rate; the CPU use is the process's user
# and system time over the same span, in cores, also divided by the screens drawn. Each run lasts
# SECONDS (default 20). A benchmark, not a test: it asserts nothing.
#
#   bench/every_screen_fps.sh [DRIFTGLOW] [SECONDS] [OPTION...]
set -euo pipefail
cd "$(dirname "$0")/.."
saver=$(realpath "${1:-build/driftglow}")
seconds=${2:-20}
options=("${@:3}")
source scripts/xvfb.sh
start_test_session every_screen_fps 2560x1024
source bench/frame_trace.sh
xrandr --setmonitor bench-left 1280/339x1024/271+0+0 screen >/dev/null
xrandr --setmonitor bench-right 1280/339x1024/271+1280+0 none >/dev/null

# measure NAME SCREENS ARGUMENTS...: one run; prints a table row.
measure() {
  local name=$1 screens=$2 trace=$work/$1.trace
  shift 2
  DRIFTGLOW_TRACE=frames "$saver" "$@" "${options[@]}" 2>"$trace" &
  local saver_pid=$!
  sleep 5
  local start_ticks start_time lines_before
  start_ticks=$(cpu_ticks "$saver_pid")
  start_time=$(date +%s.%N)
  lines_before=$(grep -c '^frames:' "$trace" || true)
  sleep "$seconds"
  local end_ticks end_time
  end_ticks=$(cpu_ticks "$saver_pid")
  end_time=$(date +%s.%N)
  kill -TERM "$saver_pid"
  wait "$saver_pid" || true
  local row
  row=$(trace_row "$name" "$trace" "$lines_before" $((end_ticks - start_ticks)) "$start_time" "$end_time")
  awk -v screens="$screens" '{ printf "%s %8s %10.2f\n", $0, screens, $NF / screens }' <<<"$row"
}

printf "%-10s %-10s %-8s %8s %8s %8s %10s\n" run "back buf" path fps cores screens "cores/scr"
measure "/s" 1 /s
measure "every" 2 /s --every-screen
