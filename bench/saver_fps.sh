#!/usr/bin/env bash
# Frames per second and CPU use of the real saver under Xvfb, as a person would run it: /s on a
# 1024x768 screen with 8 jellyfish, hack mode on a 1920x1080 root window with 8 jellyfish and
# 10000 particles, and /t with 1 jellyfish. Each runs for SECONDS (default 20); the frame rate is
# the mean of the saver's own DRIFTGLOW_TRACE=frames lines after the first two, the CPU use its
# user and system time over the same span, in cores. A benchmark, not a test: it asserts nothing.
#
#   bench/saver_fps.sh [DRIFTGLOW] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
saver=$(realpath "${1:-build/driftglow}")
seconds=${2:-20}
source scripts/xvfb.sh
start_test_session saver_fps
kill "$xvfb_pid"
source bench/frame_trace.sh

# measure NAME SCREEN ARGUMENTS...: one run on a server of its own; prints a table row.
measure() {
  local name=$1 screen=$2 trace=$work/$1.trace
  shift 2
  start_xvfb "$screen"
  DISPLAY=$xvfb_display DRIFTGLOW_TRACE=frames "$saver" "$@" 2>"$trace" &
  local saver_pid=$!
  sleep 3
  local start_ticks start_time
  start_ticks=$(cpu_ticks "$saver_pid")
  start_time=$(date +%s.%N)
  local lines_before
  lines_before=$(grep -c '^frames:' "$trace" || true)
  sleep "$seconds"
  local end_ticks end_time
  end_ticks=$(cpu_ticks "$saver_pid")
  end_time=$(date +%s.%N)
  kill -TERM "$saver_pid"
  wait "$saver_pid" || true
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  trace_row "$name" "$trace" "$lines_before" $((end_ticks - start_ticks)) "$start_time" "$end_time"
}

printf "%-10s %-10s %-8s %8s %8s\n" run size path fps cores
measure "/s" 1024x768 /s --jellyfish 8
measure "hack" 1920x1080 --root --jellyfish 8 --particles 10000
measure "/t" 1280x1024 /t --jellyfish 1
