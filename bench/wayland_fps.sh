#!/usr/bin/env bash
# Frames per second and CPU use of /s at 1024x768 on the software path, on Wayland and on X11 in
# the same run: sway headless (pixman renderer, one 1024x768 output) with the saver as an
# unprivileged user, and Xvfb at 1024x768. The runs alternate (Wayland, X11, Wayland, X11) for
# ROUNDS rounds of SECONDS each (defaults 2 and 15); each row is the mean of the saver's own
# DRIFTGLOW_TRACE=frames lines after the first two seconds, and its user and system time over the
# same span, in cores. A benchmark, not a test: it asserts nothing. Run as root (sway refuses
# root, so the compositor and the Wayland saver run as the user driftglow-wayland).
#
#   bench/wayland_fps.sh [DRIFTGLOW] [SECONDS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
saver=$(realpath "${1:-build/driftglow}")
seconds=${2:-15}
rounds=${3:-2}
user=driftglow-wayland
source scripts/xvfb.sh
start_test_session wayland_fps 1024x768
source bench/frame_trace.sh

id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
chmod 755 "$work"
mkdir -m 700 "$work/wayland-runtime" "$work/home"
chown "$user" "$work/wayland-runtime" "$work/home"
printf 'output HEADLESS-1 mode 1024x768\n' >"$work/sway.config"
chmod 644 "$work/sway.config"
as_user() {
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/wayland-runtime" \
    XDG_CONFIG_HOME="$work/home/config" WAYLAND_DISPLAY="${socket:-}" "$@"
}
as_user env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
  sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
pids+=($!)
socket=""
for _ in $(seq 100); do
  socket=$(find "$work/wayland-runtime" -name 'wayland-*' -type s -printf '%f\n' | head -n 1)
  [ -n "$socket" ] && break
  sleep 0.1
done
[ -n "$socket" ] || fail "sway did not start: $(cat "$work/sway.log")"
trap 'for pid in $(pgrep -u "$user" || true); do kill "$pid" 2>/dev/null || true; done; end_test_session' EXIT

# measure NAME: one run of /s on that display; prints a table row.
measure() {
  local name=$1 trace=$work/$1.trace pid=""
  if [ "$name" = wayland ]; then
    as_user env DRIFTGLOW_TRACE=frames "$saver" /s 2>"$trace" &
    for _ in $(seq 50); do pid=$(pgrep -u "$user" -x driftglow || true); [ -n "$pid" ] && break; sleep 0.1; done
  else
    DISPLAY=$xvfb_display DRIFTGLOW_TRACE=frames "$saver" /s 2>"$trace" &
    pid=$!
  fi
  local runner=$!
  sleep 2
  local start_ticks start_time lines_before end_ticks end_time
  start_ticks=$(cpu_ticks "$pid")
  start_time=$(date +%s.%N)
  lines_before=$(grep -c '^frames:' "$trace" || true)
  sleep "$seconds"
  end_ticks=$(cpu_ticks "$pid")
  end_time=$(date +%s.%N)
  kill -TERM "$pid"
  wait "$runner" || true
  trace_row "$name" "$trace" "$lines_before" $((end_ticks - start_ticks)) "$start_time" "$end_time"
}

printf "%-10s %-10s %-8s %8s %8s\n" display size path fps cores
for _ in $(seq "$rounds"); do
  measure wayland
  measure x11
done
