# Sourced by the test scripts: start_xvfb [WxH] starts an X server of its own on the first free
# display from :90 up and waits for its socket; the display is then in $xvfb_display and the
# server's process in $xvfb_pid.
start_xvfb() {
  local size=${1:-1280x1024}
  for n in $(seq 90 190); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -S "/tmp/.X11-unix/X$n" ] && { xvfb_display=":$n"; return 0; }
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
  done
  echo "cannot start Xvfb" >&2
  return 1
}
