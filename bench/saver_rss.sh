#!/usr/bin/env bash
# Resident memory of the real saver over a long run: hack mode on a 1920x1080 root under Xvfb with
# 8 jellyfish and 10000 particles, sampled every half minute for MINUTES (default 10). Prints each
# sample, then the level at the end and the growth from minute 1 to the end in percent. A
# benchmark, not a test: it asserts nothing.
#
#   bench/saver_rss.sh [DRIFTGLOW] [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
saver=$(realpath "${1:-build/driftglow}")
minutes=${2:-10}
source scripts/xvfb.sh
start_test_session saver_rss 1920x1080

"$saver" --root --jellyfish 8 --particles 10000 2>"$work/saver.log" &
saver_pid=$!
pids+=("$saver_pid")
printf "%8s %8s\n" minute rss_mb
samples=$((minutes * 2))
for i in $(seq "$samples"); do
  sleep 30 || true
  kill -0 "$saver_pid" 2>/dev/null || { cat "$work/saver.log" >&2; echo "the saver ended" >&2; exit 1; }
  rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$saver_pid/status")
  printf "%8.1f %8s\n" "$(awk -v i="$i" 'BEGIN { print i / 2 }')" "$rss"
  [ "$i" = 2 ] && first=$rss
  last=$rss
done
kill -TERM "$saver_pid"
wait "$saver_pid" || true
[ "$samples" -ge 2 ] || exit 0
awk -v a="$first" -v b="$last" 'BEGIN { printf "level %.1f MB, growth from minute 1: %+.1f %%\n", b, (b - a) / a * 100 }'
