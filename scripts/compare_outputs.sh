#!/bin/sh
# Compares, byte for byte, what the command-line programs of two build trees
# write for the same inputs: a change meant to leave the outputs alone must
# give none that differ.
#
#   scripts/compare_outputs.sh OLD_BUILD NEW_BUILD [KNOWN.csv ...]
#
# OLD_BUILD and NEW_BUILD are build trees with cli/skerrit-convert and
# cli/skerrit-lattice. To build the OLD tree from the commit a change starts
# from, in a worktree of its own with the release preset:
#
#   git worktree add ../skerrit-old START_COMMIT
#   cd ../skerrit-old && cmake --preset release && cmake --build --preset release
#
# and pass ../skerrit-old/build. Each case runs both programs in the same
# scratch folder (so that the names in the messages agree) and compares, with
# cmp, standard output, standard error, the exit status, the file written by
# -o and the folder's listing afterwards (a leftover temporary file differs).
#
# skerrit-convert converts every tests/convert/data/*.csv and the README's
# examples (marks.csv, gps.csv, logbook.csv), each as CSV and GPX, with
# --jobs 1 to standard output and --jobs 4 through -o, plain and with
# --decimal-comma, --lane-error, --correction, --known (the test data's known
# marks as CSV, and as GPX written by OLD_BUILD), --datum-shift proj; each
# KNOWN.csv given is used as --known too and converted itself; then every
# fixture through standard input, and the usage and input errors.
# skerrit-lattice writes every chain in every format over its default area
# and two areas of its own, with --every, --patterns and --datum, and its
# usage errors.
#
# Prints one line for each output that differs and closes with
# "N compared, M differ"; exit status 0 when none differ, 1 when some do, 2
# for a usage error.
set -eu

usage() { echo "usage: $0 OLD_BUILD NEW_BUILD [KNOWN.csv ...]" >&2; exit 2; }
[ $# -ge 2 ] || usage
old_tree=$(cd "$1" && pwd) || usage
new_tree=$(cd "$2" && pwd) || usage
shift 2
for tree in "$old_tree" "$new_tree"; do
  for program in skerrit-convert skerrit-lattice; do
    [ -x "$tree/cli/$program" ] || { echo "$0: not an executable: $tree/cli/$program" >&2; exit 2; }
  done
done
for known in "$@"; do
  [ -f "$known" ] || { echo "$0: no such file: $known" >&2; exit 2; }
done
source_dir=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
work=$scratch/work
results=$scratch/results
mkdir "$work" "$results"

# The inputs, by their own names in the folder where both programs run.
cp "$source_dir"/tests/convert/data/*.csv "$work"/
extra_known=
for known in "$@"; do
  name=extra_$(basename "$known")
  cp "$known" "$work/$name"
  extra_known="$extra_known $name"
done
cat >"$work/marks.csv" <<'EOF'
navn;kæde;rød;grøn;violet;nb;el
Vrag;7B;d 3,934;b 45,081;a 51,685;;
Havn;7b;;;;56:9;10:13
Bøje;0A;a 5,808;c 41,611;;56:32;15:03
Sten;7B;c 5,5;;;;
Skær;7B;d 3,934;b 45,081;a 61,685;;
EOF
cat >"$work/gps.csv" <<'EOF'
navn;kæde;rød;grøn;violet;nb;el;wgs84_lat;wgs84_lon
Havn;7B;;;;;;56,1494;10,2154
Vrag;7B;d 3,934;b 45,081;;;;55.7;10.8
Sten;7B;;;;;;56°09';10,2154
EOF
cat >"$work/logbook.csv" <<'EOF'
navn;kæde;rød;grøn;violet;nb;el
Ved K2;7B;1D 2.464;1B 45.679;1A 51.309;;
EOF
# Known marks as GPX, as --format gpx writes them (by OLD_BUILD, the same
# file for both).
(cd "$work" && "$old_tree/cli/skerrit-convert" --format gpx known_marks.csv -o known_marks.gpx) \
  >/dev/null 2>&1 || true
[ -s "$work/known_marks.gpx" ] || { echo "$0: $old_tree could not write known_marks.gpx" >&2; exit 2; }

compared=0
differ=0
stdin=/dev/null

# run SIDE PROGRAM ARG...: runs one side's PROGRAM in the work folder and
# moves what it wrote into results/SIDE.*.
run() {
  side=$1
  program=$2
  shift 2
  if [ "$side" = old ]; then tree=$old_tree; else tree=$new_tree; fi
  status=0
  (cd "$work" && exec "$tree/cli/$program" "$@") \
    <"$stdin" >"$results/$side.stdout" 2>"$results/$side.stderr" || status=$?
  echo "$status" >"$results/$side.status"
  rm -f "$results/$side.file"
  for file in "$work"/result.*; do
    [ -e "$file" ] || continue
    mv "$file" "$results/$side.file"
  done
  ls -A "$work" >"$results/$side.listing"
}

# same PROGRAM ARG...: one case, run by both trees and compared.
same() {
  run old "$@"
  run new "$@"
  for what in stdout stderr status file listing; do
    [ -e "$results/old.$what" ] || [ -e "$results/new.$what" ] || continue
    compared=$((compared + 1))
    if ! cmp -s "$results/old.$what" "$results/new.$what" 2>/dev/null; then
      differ=$((differ + 1))
      echo "differ: $* ($what)"
    fi
  done
}

# convert INPUT OPTION...: INPUT as CSV and GPX, one job to standard output,
# four through -o.
convert() {
  input=$1
  shift
  same skerrit-convert "$input" "$@" --jobs 1
  same skerrit-convert "$input" "$@" --jobs 4 -o result.csv
  same skerrit-convert "$input" "$@" --format gpx --jobs 1
  same skerrit-convert "$input" "$@" --format gpx --jobs 4 -o result.gpx
}

inputs=$(cd "$work" && printf '%s\n' *.csv)
for input in $inputs; do
  convert "$input"
  convert "$input" --decimal-comma
  convert "$input" --lane-error 0.2
  convert "$input" --lane-error 0.001 --decimal-comma
  convert "$input" --correction 7B:red=+0.12,green=-0.05,purple=0 --correction 10B:green=0.3
  convert "$input" --correction 0A:red=-0.25 --decimal-comma
  convert "$input" --known known_marks.csv
  convert "$input" --known known_marks.csv --decimal-comma --lane-error 0.1
  convert "$input" --known known_marks.gpx
  convert "$input" --known known_marks.csv --correction 10B:red=-0.2,green=+0.1
  convert "$input" --datum-shift proj
  convert "$input" --datum-shift proj --known known_marks.csv
  for known in $extra_known; do
    convert "$input" --known "$known"
    convert "$input" --known "$known" --decimal-comma --correction 7B:purple=+0.15
  done
done

for input in $inputs; do
  stdin=$work/$input
  same skerrit-convert - --jobs 1
  same skerrit-convert - --known known_marks.csv --jobs 4
  stdin=/dev/null
done

# Usage and input errors, and the texts about the program.
same skerrit-convert
same skerrit-convert --help
same skerrit-convert --version
same skerrit-convert missing.csv
same skerrit-convert marks.csv -o marks.csv
same skerrit-convert marks.csv --format xml
same skerrit-convert marks.csv --jobs 0
same skerrit-convert marks.csv --jobs 65
same skerrit-convert marks.csv --lane-error 2
same skerrit-convert marks.csv --lane-error x
same skerrit-convert marks.csv --lane-error 0,1
same skerrit-convert marks.csv --datum-shift exact
same skerrit-convert marks.csv --correction 7B:red=2
same skerrit-convert marks.csv --correction 7B:blue=0.1
same skerrit-convert marks.csv --correction XX:red=0.1
same skerrit-convert marks.csv --correction 7B:red=0,1
same skerrit-convert marks.csv --correction 7B:red=0.1 --correction 7B:green=0.1
same skerrit-convert marks.csv --known missing.csv
same skerrit-convert marks.csv --known refused.csv
same skerrit-convert marks.csv --known no_chain.csv
same skerrit-convert marks.csv --known header_only.csv
same skerrit-convert marks.csv --known marks.csv

# lattice CHAIN AREA...: every format over the chain's default area and each
# AREA, and the options that choose what is drawn.
lattice() {
  chain=$1
  shift
  for format in geojson kml gpx; do
    same skerrit-lattice --chain "$chain" --format "$format"
    same skerrit-lattice --chain "$chain" --format "$format" --every 5 -o "result.$format"
    for area in "$@"; do
      same skerrit-lattice --chain "$chain" --format "$format" --area "$area"
      same skerrit-lattice --chain "$chain" --format "$format" --area "$area" --patterns red -o "result.$format"
      same skerrit-lattice --chain "$chain" --format "$format" --area "$area" --patterns green,purple --every 3
    done
  done
  same skerrit-lattice --chain "$chain" --datum ed50
  same skerrit-lattice --chain "$chain" --datum wgs84 --every 10
  for area in "$@"; do
    same skerrit-lattice --chain "$chain" --datum ed50 --area "$area" --every 2 -o result.geojson
  done
  same skerrit-lattice --chain "$chain" --datum ed50 --format kml
  same skerrit-lattice --chain "$chain" --datum ed50 --format gpx
}
lattice 7B 55:40,10:30,56:10,11:20 56:30,8:00,57:30,9:30
lattice 10B 58:00,10:30,58:50,11:50 57:00,9:00,57:40,10:00
lattice 0A 56:00,15:00,56:50,16:20 55:00,13:00,55:40,14:00
lattice 9B 53:00,6:30,53:40,7:40 54:00,4:00,54:40,5:30

same skerrit-lattice
same skerrit-lattice --help
same skerrit-lattice --version
same skerrit-lattice --chain 8C
same skerrit-lattice --chain 0A --patterns purple
same skerrit-lattice --chain 7B --patterns blue
same skerrit-lattice --chain 7B --every 0
same skerrit-lattice --chain 7B --every x
same skerrit-lattice --chain 7B --format svg
same skerrit-lattice --chain 7B --datum wgs72
same skerrit-lattice --chain 7B --area 55:40,10:30,56:10
same skerrit-lattice --chain 7B --area 56:10,10:30,55:40,11:20
same skerrit-lattice --chain 7B --area 30:00,10:30,31:00,11:20
same skerrit-lattice --chain 7B --area 55:40,10:30,56:10,11:20 -o missing/result.geojson

echo "$compared compared, $differ differ"
[ "$differ" -eq 0 ]
