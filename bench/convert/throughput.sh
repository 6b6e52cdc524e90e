#!/bin/sh
# Rows per second and peak memory of skerrit-convert on a generated file of
# 1,000,000 rows: half the readings of a position, half a fix from readings
# alone (no approximate position), as a book of marks holds them.
#
#   bench/convert/throughput.sh [path/to/skerrit-convert] [rows]
#
# Build it as Release first, e.g.
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release &&
#   cmake --build build-release --target skerrit-convert
set -eu

here=$(cd "$(dirname "$0")" && pwd)
convert=${1:-build-release/cli/skerrit-convert}
rows=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$convert" ] || { echo "throughput.sh: $convert: not an executable" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "throughput.sh: /usr/bin/time is needed (Debian: time)" >&2; exit 2; }

python3 "$here/generate_rows.py" positions $((rows / 2)) > "$work/positions.csv"
"$convert" "$work/positions.csv" -o "$work/readings.csv" || [ $? -eq 1 ]
python3 "$here/generate_rows.py" mix "$work/readings.csv" > "$work/input.csv"
rm "$work/positions.csv" "$work/readings.csv"

status=0
/usr/bin/time -v "$convert" "$work/input.csv" -o "$work/output.csv" 2> "$work/time.txt" || status=$?
if [ "$status" -gt 1 ]; then
  cat "$work/time.txt" >&2
  exit "$status"
fi

failed=$(grep -c ',error,' "$work/output.csv" || true)
awk -v rows="$rows" -v failed="$failed" -v bytes="$(wc -c < "$work/input.csv")" '
  /Elapsed \(wall clock\)/ {
    n = split($NF, part, ":"); seconds = 0
    for (i = 1; i <= n; ++i) seconds = seconds * 60 + part[i]
  }
  /Maximum resident set size/ { peak = $NF }
  END {
    printf "rows:          %d (%.1f MB), %d refused\n", rows, bytes / 1e6, failed
    printf "wall time:     %.2f s\n", seconds
    printf "throughput:    %.0f rows/s\n", rows / seconds
    printf "peak memory:   %.1f MB (maximum resident set size)\n", peak / 1024
  }' "$work/time.txt"
echo "cores:         $(nproc)"
