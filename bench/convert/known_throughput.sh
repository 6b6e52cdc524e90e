#!/bin/sh
# Rows per second of skerrit-convert with 0, 25, 1,000, 10,000 and 100,000
# known marks of one chain in a fishing ground of 35 km radius, on rows of
# that ground: half the readings of a position, half fixes from readings with
# a rough approximate position. Each count with --jobs 1 and --jobs 8. The
# known marks are the converter's own readings of generated positions, so
# their residuals are only the texts' rounding; the time does not depend on
# what the residuals are.
#
#   bench/convert/known_throughput.sh [path/to/skerrit-convert] [positions]
#
# Build it as Release first (the release preset, into build/).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
convert=${1:-build/cli/skerrit-convert}
positions=${2:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$convert" ] || { echo "known_throughput.sh: $convert: not an executable" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "known_throughput.sh: /usr/bin/time is needed (Debian: time)" >&2; exit 2; }

python3 "$here/generate_rows.py" ground "$positions" 1 > "$work/positions.csv"
"$convert" "$work/positions.csv" -o "$work/readings.csv" || [ $? -eq 1 ]
python3 "$here/generate_rows.py" mix "$work/readings.csv" rough > "$work/input.csv"
rows=$(($(wc -l < "$work/input.csv") - 1))

echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg), $rows rows of one ground"
for known in 0 25 1000 10000 100000; do
  options=""
  if [ "$known" -gt 0 ]; then
    python3 "$here/generate_rows.py" ground "$known" 2 > "$work/known-positions.csv"
    "$convert" "$work/known-positions.csv" -o "$work/known.csv" || [ $? -eq 1 ]
    options="--known $work/known.csv"
  fi
  for jobs in 1 8; do
    # shellcheck disable=SC2086
    /usr/bin/time -f '%e %M' -o "$work/time.txt" \
      "$convert" $options --jobs "$jobs" "$work/input.csv" -o "$work/output.csv" 2> /dev/null ||
      [ $? -eq 1 ]
    awk -v rows="$rows" -v known="$known" -v jobs="$jobs" '
      { printf "%6d known marks, --jobs %d: %6.2f s, %8.0f rows/s, peak %6.1f MiB\n",
               known, jobs, $1, rows / ($1 > 0 ? $1 : 0.01), $2 / 1024 }' "$work/time.txt"
  done
done
