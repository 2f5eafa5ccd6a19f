#!/usr/bin/env bash
# The real saver under Xvfb as a person runs it, with 8 jellyfish and 10000 particles: hack mode
# on a 1920x1080 root window, /s on a 1920x1080 screen, and /t with 1 jellyfish. For each run:
# frames per second (the mean of the saver's own DRIFTGLOW_TRACE=frames lines after the first
# three seconds), CPU use in cores (user and system time over the same SECONDS, default 20),
# resident memory at the end in MB, and the seconds from exec to the first lit screen
# (bench_first_light on a server with a black root; "-" for /t, whose window covers too little of
# the screen for it). A benchmark, not a test: it asserts nothing.
#
#   bench/saver_fps.sh [DRIFTGLOW] [SECONDS] [RUNS...]     RUNS: hack s t (default all three)
set -euo pipefail
cd "$(dirname "$0")/.."
saver=$(realpath "${1:-build/driftglow}")
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(hack s t)
# The probe from the saver's build, else from this checkout's.
first_light=$(dirname "$saver")/bench/first_light/bench_first_light
[ -x "$first_light" ] || first_light=$(realpath build/bench/first_light/bench_first_light)
source scripts/xvfb.sh
start_test_session saver_fps
kill "$xvfb_pid"
source bench/frame_trace.sh

# resident_mb PID: the process's resident memory in MB.
resident_mb() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

# measure NAME SCREEN ARGUMENTS...: one run on a server of its own; prints a table row.
measure() {
  local name=$1 screen=$2 trace=$work/$1.trace lit=$work/$1.lit
  shift 2
  start_xvfb "$screen"
  DISPLAY=$xvfb_display xsetroot -solid black
  local launched
  launched=$(date +%s.%N)
  DISPLAY=$xvfb_display DRIFTGLOW_TRACE=frames "$saver" "$@" 2>"$trace" &
  local saver_pid=$!
  pids+=("$saver_pid" "$xvfb_pid")
  DISPLAY=$xvfb_display "$first_light" "$launched" 30 >"$lit" || true
  # The measured span starts three seconds after exec, or at first light when that is later.
  sleep "$(awk -v l="$(date +%s.%N)" -v s="$launched" 'BEGIN { d = s + 3 - l; print (d > 0 ? d : 0) }')"
  local start_ticks start_time lines_before
  start_ticks=$(cpu_ticks "$saver_pid")
  start_time=$(date +%s.%N)
  lines_before=$(grep -c '^frames:' "$trace" || true)
  sleep "$seconds"
  local end_ticks end_time rss
  end_ticks=$(cpu_ticks "$saver_pid")
  end_time=$(date +%s.%N)
  rss=$(resident_mb "$saver_pid")
  kill -TERM "$saver_pid"
  wait "$saver_pid" || true
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  printf "%s %8s %8s\n" "$(trace_row "$name" "$trace" "$lines_before" $((end_ticks - start_ticks)) "$start_time" "$end_time")" \
    "$rss" "$(cat "$lit")"
}

printf "%-10s %-10s %-8s %8s %8s %8s %8s\n" run size path fps cores rss_mb lit_s
for run in "${runs[@]}"; do
  case $run in
  hack) measure "hack" 1920x1080 --root --jellyfish 8 --particles 10000 ;;
  s) measure "/s" 1920x1080 /s --jellyfish 8 --particles 10000 ;;
  t) measure "/t" 1280x1024 /t --jellyfish 1 ;;
  *) echo "unknown run $run (hack, s or t)" >&2; exit 2 ;;
  esac
done
