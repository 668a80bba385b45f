#!/usr/bin/env bash
# The 32-bit stage: the shipped i686 build run and tested as a 32-bit program, in the 32-bit test
# machine (tools/vm32/: a Debian guest with 32-bit Wine under software emulation, since this
# machine runs no 32-bit code). One boot runs it all:
#   1. the in-process tests (unit_tests.exe built for i686 with the shipped compiler and flags),
#      then the runtime hooks' tests (runtime_tests.exe, built the same way);
#   2. the process-level tests (the same files as the x86_64 build's) against launcher.exe
#      started from build/i686/zelko97.iso in an emulated CD-ROM drive, Wine's drive R:; a second
#      drive, S:, holds the same disc with a Setup.exe at its root; then the disc tests
#      (test_disc) against the signed release's disc (tools/sign-release.sh with a test
#      certificate), in drive R: in its turn, whose program they start and end with Exit;
# then, on this machine:
#   3. the screenshots of the plain, lit and pressed looks compared with the x86_64 build's.
# While the machine runs, its progress is shown as the guest writes it (tools/vm32/progress.py).
#
#   tools/test32.sh [TEST...]    builds the i686 build, the machine's image when its recipe
#                                changed and, without TEST, the x86_64 build, whose process test
#                                test_paint it reruns when its screenshots are older than its
#                                program. TEST: process-level tests to run (unittest names, as
#                                test_launch.QuickClicks); given, parts 1 and 3 are left out
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/vm32/common.sh
started=$VM32_STARTED

bash tools/install-deps.sh
cmake --preset i686 >/dev/null
cmake --build --preset i686 --target all disc-image
bash tools/vm32/build-image.sh

screens=(launcher-buttons-plain.png launcher-run-lit.png launcher-run-pressed.png)
run="$PWD/build/i686/vm32-run"
rm -rf "$run"
mkdir -p "$run/io/out" "$run/io/build/tests" "$run/setup-disc"
cp tools/vm32/stage.sh "$run/io/job.sh"
cp build/i686/Click.dat "$run/io/build/"
cp build/i686/tests/{unit_tests,runtime_tests,ends_early,wintool,stub}.exe "$run/io/build/tests/"
cp build/i686/zelko97.iso "$run/io/"
# The second disc: the shipped disc's root with the windowed stub as its installer.
cp build/i686/disc/* "$run/setup-disc/"
cp build/i686/tests/stub.exe "$run/setup-disc/Setup.exe"
bash tools/disc-image.sh "$run/setup-disc" "$run/setup-disc.iso" "$(head -n 1 build/i686/source-date-epoch.txt)"
# The signed release (tools/sign-release.sh) with a test certificate made now, its disc in a third
# drive: the guest puts it in drive R: last and starts the signed program from there.
/usr/bin/python3 tests/signing/credentials.py "$run/credentials" >/dev/null
bash tools/sign-release.sh --cert "$run/credentials/signing-chain.pem" --key "$run/credentials/signing.key" \
  --out "$run/release" >/dev/null
cp "$run/release/zelko97.iso" "$run/io/signed.iso"

if [ $# -gt 0 ]; then
  unit=0 tests="$*"
else
  # Every process-level module, as CMake registers them for the x86_64 build, but test_run: it
  # checks this machine's run command (tools/run.sh builds and starts the x86_64 build).
  modules=(tests/process/test_*.py)
  modules=("${modules[@]##*/}")
  modules=("${modules[@]/test_run.py/}")
  unit=1 tests="$(echo ${modules[*]%.py})"
fi
# Every wait of the tests, in-process ones too, is this many times longer in the emulated machine.
cat > "$run/io/params.sh" <<PARAMS
TEST_TIME_SCALE=5
RUN_UNIT_TESTS=$unit
UNIT_SECONDS=900
RUNTIME_SECONDS=300
PROCESS_SECONDS=1500
PROCESS_TEST_NAMES="$tests"
SIGNED_SECONDS=900
PARAMS

vm32_log "booting the 32-bit test machine for the stage (console: $run/console.log, results: $run/io/out)"
python3 tools/vm32/progress.py "$run/console.log" "$run/io/out" "$run/stopped" &
progress=$!
status=0
vm32_boot "$run/io" "$run/console.log" 2700 snapshot \
  -drive "file=$PWD/build/i686/zelko97.iso,format=raw,media=cdrom,readonly=on,if=none,id=disc" \
  -device ide-cd,drive=disc,bus=ide.0 \
  -drive "file=$run/setup-disc.iso,format=raw,media=cdrom,readonly=on,if=none,id=setupdisc" \
  -device ide-cd,drive=setupdisc,bus=ide.1 \
  -drive "file=$run/release/zelko97.iso,format=raw,media=cdrom,readonly=on,if=none,id=signeddisc" \
  -device ide-cd,drive=signeddisc,bus=ide.2 || status=$?
touch "$run/stopped"
wait "$progress" || true
vm32_log "the machine stopped after $(($(date +%s) - started)) s in all (emulator status $status)"

failed=()
out="$run/io/out"
# part_result NAME LOG: the part's status as the guest wrote it, its output shown
part_result() {
  if [ ! -f "$out/$1.rc" ]; then
    echo "32-bit stage: $1 gave no result (the machine did not boot, or stopped before it ended)" >&2
    failed+=("$1")
    return
  fi
  if [ "$(cat "$out/$1.rc")" != 0 ]; then
    local rc
    rc=$(cat "$out/$1.rc")
    echo "32-bit stage: $1 failed with status $rc$([ "$rc" = 124 ] && echo ", stopped by its time limit")" >&2
    failed+=("$1")
  fi
}
part_result discs
if [ $unit = 1 ]; then
  echo "---- in-process tests (i686) ----"
  tail -n 30 "$out/unit_tests.log" 2>/dev/null || true
  part_result unit_tests
  echo "---- the runtime hooks' tests (i686) ----"
  cat "$out/runtime_tests.log" 2>/dev/null || true
  part_result runtime_tests
  echo "---- a test program that ends early fails (i686) ----"
  cat "$out/runner.log" 2>/dev/null || true
  part_result runner
fi
echo "---- process-level tests (i686, from the disc in a CD-ROM drive) ----"
cat "$out/process.log" 2>/dev/null || true
part_result process
echo "---- the signed release's disc: its program started from drive R: (i686) ----"
cat "$out/signed.log" 2>/dev/null || true
part_result signed
if [ ${#failed[@]} -gt 0 ]; then vm32_console_tail "$run/console.log" >&2; fi

if [ $unit = 1 ]; then
  # The x86_64 build's screenshots of the same looks, made now unless they are newer than its program.
  cmake --preset x64 >/dev/null
  cmake --build --preset x64
  x64_shots="$PWD/build/x64/process-work/screenshots"
  for name in "${screens[@]}"; do
    if [ ! "$x64_shots/$name" -nt build/x64/launcher.exe ]; then
      source tools/wine-env.sh build/x64
      wine_prefix_ready "$PROCESS_WINEPREFIX"
      ctest --preset x64 -R '^process\.test_paint$' || failed+=("x86_64 screenshots")
      break
    fi
  done
  echo "---- the same looks drawn by the x86_64 and the i686 programs ----"
  python3 tests/process/same_screens.py "$x64_shots" "$out/screenshots" "${screens[@]}" || failed+=(same-screens)
fi

vm32_log "32-bit stage: $(($(date +%s) - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "32-bit stage FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "32-bit stage passed"
