#!/bin/sh
# Rows per second and peak memory of skerrit-convert on a generated file of
# 1,000,000 rows: half the readings of a position, half a fix from readings.
# Run twice: the fixes with a rough approximate position (the position
# rounded to 0.1 degree, as the dialog is used), then with none (the fix then
# sought from the chain's middle, several solves a row).
#
#   bench/convert/throughput.sh [path/to/skerrit-convert] [rows] [options...]
#
# The options go to the converter for the timed runs, e.g. --jobs 4.
#
# Build it as Release first, e.g. with the release preset (into build/):
#   cmake --preset release && cmake --build --preset release --target skerrit-convert
set -eu

here=$(cd "$(dirname "$0")" && pwd)
convert=${1:-build/cli/skerrit-convert}
rows=${2:-1000000}
[ $# -gt 2 ] && shift 2 || set --
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$convert" ] || { echo "throughput.sh: $convert: not an executable" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "throughput.sh: /usr/bin/time is needed (Debian: time)" >&2; exit 2; }

python3 "$here/generate_rows.py" positions $((rows / 2)) > "$work/positions.csv"
"$convert" "$work/positions.csv" -o "$work/readings.csv" || [ $? -eq 1 ]
rm "$work/positions.csv"

echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg), $rows rows, half readings of a position, half fixes${*:+, options $*}"
for fixes in rough bare; do
  python3 "$here/generate_rows.py" mix "$work/readings.csv" "$fixes" > "$work/input.csv"
  status=0
  /usr/bin/time -v "$convert" "$@" "$work/input.csv" -o "$work/output.csv" 2> "$work/time.txt" ||
    status=$?
  if [ "$status" -gt 1 ]; then
    cat "$work/time.txt" >&2
    exit "$status"
  fi
  failed=$(grep -c ',error,' "$work/output.csv" || true)
  label="fixes with a rough position"
  [ "$fixes" = bare ] && label="fixes from readings alone"
  awk -v rows="$rows" -v failed="$failed" -v label="$label" \
      -v bytes="$(wc -c < "$work/input.csv")" '
    /Elapsed \(wall clock\)/ {
      n = split($NF, part, ":"); seconds = 0
      for (i = 1; i <= n; ++i) seconds = seconds * 60 + part[i]
    }
    /Maximum resident set size/ { peak = $NF }
    END {
      printf "%s: %.1f MB in %.2f s: %.0f rows/s, peak memory %.1f MB, %d rows refused\n",
             label, bytes / 1e6, seconds, rows / seconds, peak / 1024, failed
    }' "$work/time.txt"
done
