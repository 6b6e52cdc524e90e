#!/usr/bin/env bash
# ./dev.sh test run with stand-ins for cmake, ctest and the system's tools,
# each writing down how it was called: SKERRIT_JOBS gives the jobs of the
# build and of the tests (one a core without it, a bad value refused before
# anything runs), and the Danish locale is generated when, and only when, it
# is missing.
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$source_dir/dev.sh" "$scratch/dev.sh"
mkdir "$scratch/bin"
calls="$scratch/calls"

# stub NAME [SHELL LINE]: writes "NAME ARGS" to the log, then runs the line.
stub() {
  printf '#!/bin/sh\necho "%s $*" >> "%s"\n%s\n' "$1" "$calls" "${2:-}" >"$scratch/bin/$1"
  chmod +x "$scratch/bin/$1"
}
stub cmake
stub ctest
stub apt-get
stub dpkg-query "echo 'install ok installed'"
stub locale 'printf "%s\n" C C.utf8 POSIX $LOCALES_THERE'
stub locale-gen
stub sed
stub tee 'cat >/dev/null'
stub sudo 'exec "$@"'

failed=0
fail() {
  echo "FAILED: $*" >&2
  grep -v '^dpkg-query' "$calls" | sed 's/^/  called: /' >&2
  failed=1
}
called() { grep -qxF -- "$1" "$calls"; }

# run [VAR=VALUE...]: ./dev.sh test with the stand-ins first on PATH.
run() {
  : >"$calls"
  status=0
  env -u SKERRIT_JOBS -u SKERRIT_PRESET PATH="$scratch/bin:$PATH" "$@" "$scratch/dev.sh" test >"$scratch/out" 2>&1 || status=$?
}

run SKERRIT_JOBS=3 LOCALES_THERE=
[ "$status" -eq 0 ] || fail "SKERRIT_JOBS=3: exit status $status: $(cat "$scratch/out")"
called "cmake --build --preset release -j3" || fail "SKERRIT_JOBS=3: the build not with -j3"
called "ctest --preset release -j3" || fail "SKERRIT_JOBS=3: the tests not with -j3"
called "locale-gen " || fail "no Danish locale: locale-gen not run"
grep -q '^sed .*da_DK.UTF-8 UTF-8.* /etc/locale.gen$' "$calls" ||
  fail "no Danish locale: da_DK.UTF-8 not enabled in /etc/locale.gen"

run SKERRIT_PRESET=ci LOCALES_THERE=da_DK.utf8
[ "$status" -eq 0 ] || fail "with the locale: exit status $status: $(cat "$scratch/out")"
called "cmake --build --preset ci -j$(nproc)" || fail "without SKERRIT_JOBS: the build not with -j$(nproc)"
called "ctest --preset ci -j$(nproc)" || fail "without SKERRIT_JOBS: the tests not with -j$(nproc)"
! grep -q '^locale-gen\|^sed' "$calls" || fail "the Danish locale generated although it is there"

for bad in 0 x -2 "4 5"; do
  run SKERRIT_JOBS="$bad" LOCALES_THERE=
  [ "$status" -eq 2 ] || fail "SKERRIT_JOBS='$bad': exit status $status, not 2"
  ! grep -q '^cmake\|^ctest\|^apt-get' "$calls" || fail "SKERRIT_JOBS='$bad': went on to build"
  grep -q 'SKERRIT_JOBS' "$scratch/out" || fail "SKERRIT_JOBS='$bad': not named: $(cat "$scratch/out")"
done

[ "$failed" -eq 0 ] && echo "dev.sh: every case passed"
exit "$failed"
