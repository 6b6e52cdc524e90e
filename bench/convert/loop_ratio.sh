#!/bin/sh
# skerrit-convert against a plain loop over the same engine calls on the same
# rows: the generated files of throughput.sh (half readings of a position,
# half fixes; the fixes with a rough position, then with none), each run by
# the converter (one job, the whole process timed, its output to standard
# output into a file) and by the loop (the calculation of every row alone),
# in turn RUNS times. Prints each run's rows per second and their ratio,
# converter over loop, and the median ratio. Written with -o instead, the
# output file is also flushed to the disk before the run ends (fsync), a
# wait of the disk's, not of the computation this compares.
#
#   bench/convert/loop_ratio.sh [build directory] [rows] [runs]
#
# The build directory is a Release build with the benchmarks, e.g. the release
# preset's build/.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
rows=${2:-1000000}
runs=${3:-3}
convert=$build/cli/skerrit-convert
loop=$build/bench/skerrit_convert_loop
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "$convert" "$loop"; do
  [ -x "$program" ] || { echo "loop_ratio.sh: $program: not an executable" >&2; exit 2; }
done

python3 "$here/generate_rows.py" positions $((rows / 2)) > "$work/positions.csv"
"$convert" "$work/positions.csv" -o "$work/readings.csv" || [ $? -eq 1 ]
rm "$work/positions.csv"

echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg), $rows rows, $runs runs"
for fixes in rough bare; do
  python3 "$here/generate_rows.py" mix "$work/readings.csv" "$fixes" > "$work/input.csv"
  ratios=""
  run=1
  while [ "$run" -le "$runs" ]; do
    start=$(date +%s.%N)
    "$convert" --jobs 1 "$work/input.csv" > "$work/output.csv" 2>/dev/null || [ $? -eq 1 ]
    end=$(date +%s.%N)
    loop_rate=$("$loop" "$work/input.csv" --benchmark_format=csv 2>/dev/null |
      awk -F, '/^"Calculate/ { print $7 }')
    ratio=$(awk -v rows="$rows" -v s="$start" -v e="$end" -v loop="$loop_rate" -v fixes="$fixes" '
      BEGIN {
        rate = rows / (e - s)
        printf "%s: converter %.0f rows/s, loop %.0f rows/s, ratio %.3f\n", fixes, rate, loop,
               rate / loop > "/dev/stderr"
        printf "%.4f", rate / loop
      }')
    ratios="$ratios $ratio"
    run=$((run + 1))
  done
  echo "$ratios" | tr ' ' '\n' | sed '/^$/d' | sort -n |
    awk -v fixes="$fixes" '{ r[NR] = $1 } END { printf "%s: median ratio %.3f\n", fixes, r[int((NR + 1) / 2)] }'
done
