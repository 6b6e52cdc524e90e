#!/bin/sh
# skerrit-gps's memory over a long track replayed fast: a 24-hour track of
# tests/gps/nmea_track.py (86,400 reports) fed by gpsfake to the real gpsd
# with DELAY seconds between sentences, over and over, skerrit-gps's
# resident memory (VmRSS) sampled every few seconds until it has written as
# many rows as the track has reports. Flat
# memory is the claim: the client keeps one line and one report, whatever
# the length of the voyage.
#
#   bench/gps/memory.sh [path/to/skerrit-gps] [hours] [delay]
#
# Needs gpsfake (Debian's gpsd, gpsd-clients and python3-gps). Build it as
# Release first, e.g. with the release preset (into build/).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
gps=${1:-build/cli/skerrit-gps}
hours=${2:-24}
delay=${3:-0.0002}
work=$(mktemp -d)
gpsfake_pid=
gps_pid=
stop() {
  [ -n "$gps_pid" ] && kill -INT "$gps_pid" 2>/dev/null || true
  [ -n "$gpsfake_pid" ] && kill -TERM "-$gpsfake_pid" 2>/dev/null || true
  sleep 1
  [ -n "$gpsfake_pid" ] && kill -KILL "-$gpsfake_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

[ -x "$gps" ] || { echo "memory.sh: $gps: not an executable" >&2; exit 2; }
command -v gpsfake >/dev/null || { echo "memory.sh: gpsfake is needed (Debian: gpsd-clients)" >&2; exit 2; }

python3 "$here/../../tests/gps/nmea_track.py" --hours "$hours" "$work/track.nmea"
reports=$(grep -c '^\$GPRMC' "$work/track.nmea")
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
setsid gpsfake -q -c "$delay" -P "$port" "$work/track.nmea" >"$work/gpsfake.log" 2>&1 &
gpsfake_pid=$!
i=0
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null; do
  i=$((i + 1)); [ "$i" -lt 100 ] || { echo "memory.sh: gpsfake did not start" >&2; exit 2; }
  sleep 0.1
done
"$gps" --gps "127.0.0.1:$port" --chain 7B >"$work/rows.csv" 2>"$work/gps.log" &
gps_pid=$!
echo "track: $hours h, $reports reports, $delay s between sentences; sampling skerrit-gps's VmRSS"
start=$(date +%s)
first_kb= max_kb=0 kb=0
while kill -0 "$gps_pid" 2>/dev/null; do
  kb=$(awk '/^VmRSS/ {print $2}' "/proc/$gps_pid/status")
  rows=$(($(wc -l <"$work/rows.csv") - 1))
  [ -z "$first_kb" ] && [ "$rows" -gt 0 ] && first_kb=$kb
  [ "$kb" -gt "$max_kb" ] && max_kb=$kb
  printf '%6ds  rows %7d  VmRSS %6d kB\n' $(($(date +%s) - start)) "$rows" "$kb"
  [ "$rows" -ge "$reports" ] && break
  sleep 10
done
rows=$(($(wc -l <"$work/rows.csv") - 1))
# skerrit-gps's processor time, user and system, in clock ticks (fields 14
# and 15 of /proc/PID/stat, after the name in parentheses).
ticks=$(sed 's/.*) //' "/proc/$gps_pid/stat" | awk '{print $12 + $13}')
echo "skerrit-gps's processor time: $((ticks * 1000 / $(getconf CLK_TCK))) ms, $((ticks * 1000000 / $(getconf CLK_TCK) / rows)) us a row"
echo "rows written: $rows for a track of $reports reports, in $(($(date +%s) - start)) s"
echo "VmRSS at the first row: ${first_kb} kB, at the last: $kb kB, the most: $max_kb kB"
