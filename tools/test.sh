#!/usr/bin/env bash
# Builds and runs the tests. Installs the Debian packages it needs first.
#
#   tools/test.sh              everything: the shipped i686 build, the x86_64 build that runs under
#                              Wine, the disc image of each, the native sanitizer build; then every
#                              test (the shipped program's import table, native tests and fuzz smoke
#                              runs, in-process tests under Wine in a virtual display, process-level
#                              tests, artwork checks); then the 32-bit stage (tools/test32.sh: the
#                              i686 build run in the 32-bit test machine, whose image is built
#                              meanwhile)
#   tools/test.sh --host-only  all that but the 32-bit stage
#   tools/test.sh CTEST-ARGS   only the host's tests that CTest's selection picks (-R REGEX,
#                              -E REGEX, -L/-LE LABEL, ...), and only the builds they need, e.g.
#                              tools/test.sh -R '^unit_tests$' -LE soak; no 32-bit stage (it says
#                              so; tools/test32.sh runs that stage alone)
#
# One in-process test case quickly: GTEST_FILTER='StartForm*' tools/test.sh -R '^unit_tests$'
set -euo pipefail
cd "$(dirname "$0")/.."
stage32=1
if [ "${1:-}" = "--host-only" ]; then stage32=0; shift; fi
bash tools/install-deps.sh

# CTest passes over an option that it does not know, or that lacks its value, without a word (and
# would then run more than was asked): the arguments are checked against `ctest --help` first.
check_ctest_args() {
  local options arg name takes i=1
  # Each option that the help lists, and whether it takes a value (1) or not (0).
  options=$(ctest --help | awk '/^  -/ {
      sub(/^ +/, ""); sub(/ += .*/, ""); n = split($0, forms, /, ?/)
      for (f = 1; f <= n; f++) { name = forms[f]; sub(/[ =[].*/, "", name); print name, (forms[f] ~ /[ =]<| \[/) }
    }')
  while [ $i -le $# ]; do
    arg=${!i}
    case $arg in
      --*=*) name=${arg%%=*} ;;
      -j[0-9]*) name=-j ;;
      -*) name=$arg ;;
      *) echo "tools/test.sh: '$arg' is not an option of ctest (a test's name goes after -R)" >&2; exit 2 ;;
    esac
    takes=$(awk -v n="$name" '$1 == n { print $2; exit }' <<<"$options")
    if [ -z "$takes" ]; then
      echo "tools/test.sh: ctest has no option $name (ctest --help lists them)" >&2
      exit 2
    fi
    if [ "$takes" = 1 ] && [ "$name" = "$arg" ]; then
      i=$((i + 1))
      if [ $i -gt $# ]; then echo "tools/test.sh: ctest's option $name needs a value" >&2; exit 2; fi
    fi
    i=$((i + 1))
  done
}

if [ $# -gt 0 ]; then
  check_ctest_args "$@"
  stage32=0
  echo "tools/test.sh: the 32-bit stage is left out (CTest's arguments select this machine's tests);" \
       "run it with tools/test32.sh [TEST...]"
fi

# The 32-bit test machine's image (tools/vm32/) is mostly downloads and package installs: it is
# built meanwhile, or found up to date. Its steps are shown as they start; its whole output goes
# to build/vm32-image.log.
if [ $stage32 = 1 ]; then
  mkdir -p build
  ( set +e
    bash tools/vm32/build-image.sh 2>&1 | tee build/vm32-image.log | grep --line-buffered '^\[vm32 '
    exit "${PIPESTATUS[0]}" ) &
  image_job=$!
  # A host test that fails ends this script: the image's build still ends first, whole.
  trap 'wait "$image_job" 2>/dev/null || true' EXIT
fi

# The tests of a preset that the arguments select (none when they select nothing there). An error
# of CTest's (a preset it cannot read, a regular expression it cannot compile) ends the script.
selected() {
  local listing said
  listing=$(ctest --preset "$1" -N "${@:2}") || exit 2
  said=$(grep -v -e '^Test project ' -e '^ *Test *#[0-9]*: ' -e '^Total Tests: ' -e '^$' <<<"$listing" || true)
  if grep -qi 'error' <<<"$said"; then
    echo "$said" >&2
    echo "tools/test.sh: ctest cannot select tests by: ${*:2}" >&2
    exit 2
  fi
  sed -n 's/^ *Test *#[0-9]*: //p' <<<"$listing"
}

cmake --preset i686 >/dev/null
cmake --preset x64 >/dev/null
cmake --preset fuzz >/dev/null
i686_tests="$(selected i686 "$@")"
x64_tests="$(selected x64 "$@")"
fuzz_tests="$(selected fuzz "$@")"
if [ $# -eq 0 ] || [ -n "$i686_tests" ]; then
  cmake --build --preset i686 --target all disc-image
fi
if [ -z "$i686_tests$x64_tests$fuzz_tests" ]; then
  echo "tools/test.sh: no test is selected by: $*" >&2
  exit 1
fi

# The shipped program's imports: only what Windows 95 and NT 4.0 export.
if [ -n "$i686_tests" ]; then
  ctest --preset i686 "$@"
fi

# The portable code natively under AddressSanitizer and UndefinedBehaviorSanitizer, with a short
# smoke run of each fuzz target.
if [ -n "$fuzz_tests" ]; then
  cmake --build --preset fuzz
  ctest --preset fuzz -j2 "$@"
fi

if [ -n "$x64_tests" ]; then
  if [ $# -eq 0 ] || grep -q '^process\.test_disc$' <<<"$x64_tests"; then
    cmake --build --preset x64 --target all disc-image
  else
    cmake --build --preset x64
  fi
  source tools/wine-env.sh build/x64
  wine_prefix_ready "$WINEPREFIX"
  if grep -q '^process\.' <<<"$x64_tests"; then wine_prefix_ready "$PROCESS_WINEPREFIX"; fi
  # The in-process tests share one display (800 x 600); each process-level test starts its own.
  xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" ctest --preset x64 -j2 "$@"
fi

if [ $stage32 = 1 ]; then
  image_status=0
  wait "$image_job" || image_status=$?
  if [ $image_status -ne 0 ]; then
    tail -n 30 build/vm32-image.log >&2
    echo "The 32-bit test machine's image could not be built (above: the end of build/vm32-image.log)." >&2
    exit 1
  fi
  bash tools/test32.sh
fi
