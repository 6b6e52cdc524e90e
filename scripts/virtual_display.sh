# The X display set-up of the screenshot scripts, sourced by them (POSIX sh).
#
#   start_virtual_display :N WIDTHxHEIGHT [XVFB_OPTION...]
#
# starts Xvfb on display :N with one screen of WIDTHxHEIGHT pixels at 24 bits,
# exports DISPLAY and returns once the display accepts clients. At exit it
# stops the program whose process id the caller leaves in $app, then Xvfb.

app=
virtual_display_pid=

stop_virtual_display() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$virtual_display_pid" ] && kill "$virtual_display_pid" 2>/dev/null || true
}

start_virtual_display() {
  display=$1
  screen=$2
  shift 2
  Xvfb "$display" -screen 0 "${screen}x24" "$@" -nolisten tcp >/dev/null 2>&1 &
  virtual_display_pid=$!
  trap stop_virtual_display EXIT INT TERM
  export DISPLAY="$display"
  # Wait for the display to accept clients: 50 tries of 0.1 s.
  tries=0
  until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -le 50 ] || { echo "$0: Xvfb did not start on $display" >&2; exit 1; }
    sleep 0.1
  done
}
