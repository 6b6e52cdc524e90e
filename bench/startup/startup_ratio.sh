#!/bin/sh
# The dialog's start-up against a bare Qt 6 dialog: the time from exec to the
# first window mapped on a virtual X display (build/bench/skerrit_map_time),
# in pairs, the dialog and the bare one in turn, after one run of each to warm
# the file cache. Prints every pair, the medians and the median of the
# pairs' ratios, with the load average before and after.
#
#   bench/startup/startup_ratio.sh [BUILD_DIR] [PAIRS] [--display :N]
#
# BUILD_DIR (default build) is a build tree with ui/skerrit and the two
# programs of bench/startup; best the release preset's. SKERRIT_DIALOG names
# another dialog to time instead (an older build, say). Needs xvfb.
set -eu

build=${1:-build}
pairs=${2:-21}
display=:97
[ $# -ge 4 ] && [ "$3" = --display ] && display=$4

dialog=${SKERRIT_DIALOG:-$build/ui/skerrit}
bare=$build/bench/skerrit_bare_dialog
timer=$build/bench/skerrit_map_time
for program in "$dialog" "$bare" "$timer"; do
  [ -x "$program" ] || { echo "$0: not an executable: $program" >&2; exit 2; }
done

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"; kill "$xvfb" 2>/dev/null && wait "$xvfb" || true' EXIT INT TERM
export DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"
# Up when a client can connect (the timer then reports that `true` mapped no
# window); a server that ended had the display taken.
tries=0
until "$timer" true >/dev/null 2>&1 || [ $? -eq 1 ]; do
  tries=$((tries + 1))
  kill -0 "$xvfb" 2>/dev/null || { echo "$0: Xvfb could not take $display (--display :N)" >&2; exit 1; }
  [ $tries -le 200 ] || { echo "$0: Xvfb did not start on $display" >&2; exit 1; }
  sleep 0.1
done

"$timer" "$dialog" >/dev/null
"$timer" "$bare" >/dev/null
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
results=$(mktemp)
trap 'rm -rf "$results" "$runtime"; kill "$xvfb" 2>/dev/null && wait "$xvfb" || true' EXIT INT TERM
i=0
while [ $i -lt "$pairs" ]; do
  a=$("$timer" "$dialog") || exit 1
  b=$("$timer" "$bare") || exit 1
  echo "$a $b" >> "$results"
  i=$((i + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
awk '
  function median(v, n,    i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { ++n; a[n] = $1; b[n] = $2; r[n] = $1 / $2; printf "pair %2d: dialog %6.1f ms, bare %6.1f ms, %.2f\n", n, $1, $2, $1 / $2 }
  END {
    printf "medians: dialog %.1f ms, bare %.1f ms; ratio of medians %.2f\n", median(a, n), median(b, n), median(a, n) / median(b, n)
    for (i = 1; i <= n; ++i) s[i] = r[i]
    m = median(s, n)  # sorts s
    q1 = s[int((n + 3) / 4)]; q3 = s[int((3 * n + 1) / 4)]
    printf "ratio, median of the %d pairs: %.2f (quartiles %.2f-%.2f)\n", n, m, q1, q3
  }' "$results"
