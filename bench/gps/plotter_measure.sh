#!/bin/sh
# The plotter's measure: the dialog following a stand-in gpsd that reports 10
# times a second (bench/gps/paced_gpsd.py), with "Decca-gitter" open at 1600 ×
# 1000 on a virtual X display; prints the latency from a report read off the
# socket to its readings painted, and the program's CPU (see
# bench/gps/plotter_run.cpp).
#
#   bench/gps/plotter_measure.sh [BUILD_DIR] [SECONDS] [RATE] [--display :N]
#
# BUILD_DIR (default build) is a build tree with bench/skerrit_gps_plotter,
# best the release preset's. Needs xvfb and x11-utils.
set -eu
here=$(dirname "$0")
. "$here/../../scripts/virtual_display.sh"

build=${1:-build}
seconds=${2:-60}
rate=${3:-10}
display=:95
[ $# -ge 5 ] && [ "$4" = --display ] && display=$5
plotter=$build/bench/skerrit_gps_plotter
[ -x "$plotter" ] || { echo "$0: not an executable: $plotter" >&2; exit 2; }

start_virtual_display "$display" 2600x1600
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb
ports=$(mktemp)
python3 "$here/paced_gpsd.py" 0 "$rate" >"$ports" &
gpsd=$!
trap 'kill "$gpsd" 2>/dev/null || true; rm -rf "$runtime" "$ports"; stop_virtual_display' EXIT INT TERM
tries=0
until [ -s "$ports" ]; do
  tries=$((tries + 1))
  [ $tries -le 50 ] || { echo "$0: the stand-in gpsd did not start" >&2; exit 1; }
  sleep 0.1
done
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$plotter" "127.0.0.1:$(head -n1 "$ports")" "$seconds"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
