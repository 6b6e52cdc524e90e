#!/usr/bin/env bash
# Sets up a Debian 12 machine for Skerrit, builds it and runs it or its tests.
#   ./dev.sh run     install what is missing, build the programs, start the dialog
#   ./dev.sh test    install what is missing, build, run every test
#   ./dev.sh bench   install what is missing, build optimised, run the benchmarks
#                    (the engine's calls and the lattice's lines)
#   ./dev.sh package install what is missing, build, make the Debian package
# Each builds with the release preset of CMakePresets.json, into build/, but
# the package, which the package preset builds into build-package/.
# SKERRIT_PRESET=NAME ./dev.sh test builds and tests another preset instead:
# ci (warnings as errors, as CI does), sanitize or dev.
# SKERRIT_JOBS=N ./dev.sh test (or run, bench, package) builds and tests with
# N jobs at once instead of one for each core, for a machine shared with others.
# ./dev.sh test also generates the Danish locale da_DK.UTF-8 when it is
# missing, so that the tests under a decimal-comma locale run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# The presets are read from the current directory.
cd "$here"

jobs="${SKERRIT_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "$0: SKERRIT_JOBS must be a whole number of jobs from 1, not '$jobs'" >&2
  exit 2
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# qt6-translations-l10n: Qt's own dialogs (the file choosers, the print
# dialog) in the user's language. gpsd, gpsd-clients and python3-gps: the real
# gpsd that gpsfake starts for the GPS's tests.
packages=(cmake g++ make pkg-config qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libcsv-dev libpugixml-dev libexpat1-dev
  nlohmann-json3-dev libproj-dev proj-data libnetcdf-dev gmt-gshhg-high gmt-gshhg-low fonts-dejavu-core
  qt6-svg-dev libnanoflann-dev
  libx11-dev xvfb
  gpsd gpsd-clients python3-gps)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# The Danish locale, so that the tests of the texts that must not follow a
# decimal-comma locale run instead of being skipped (needs the package locales).
danish_locale() {
  locale -a 2>/dev/null | grep -qi '^da_DK\.utf-\?8$' && return 0
  echo "Generating the locale da_DK.UTF-8"
  "${sudo[@]}" sed -i 's/^# *da_DK.UTF-8 UTF-8/da_DK.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^da_DK.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    echo 'da_DK.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen
}

# configure_and_build PRESET [TARGET...]: with targets, builds only those.
configure_and_build() {
  local preset=$1
  shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs" "${targets[@]}"
}

case "${1:-}" in
  run)
    install_missing
    # The programs and what installs with them, not the tests: so that
    # `cmake --install build` finds all it installs.
    configure_and_build release skerrit_installed
    exec build/ui/skerrit
    ;;
  test)
    preset="${SKERRIT_PRESET:-release}"
    packages+=(locales)
    install_missing
    danish_locale
    configure_and_build "$preset"
    ctest --preset "$preset" -j"$jobs"
    ;;
  bench)
    install_missing
    configure_and_build release
    for bench in skerrit_bench skerrit_lattice_bench; do
      build/bench/$bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
    done
    ;;
  package)
    packages+=(dpkg-dev file)  # dpkg-shlibdeps finds the dependencies; CPack runs file
    install_missing
    # A tree of its own, installed under /usr, so that the paths the man pages
    # name are the package's and build/ keeps /usr/local. Only what installs
    # is built, so a file the install needs but the target misses fails here.
    configure_and_build package skerrit_installed
    (cd build-package && cpack -G DEB)
    ;;
  *)
    echo "usage: $0 run|test|bench|package" >&2
    exit 2
    ;;
esac
