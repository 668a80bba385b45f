#!/bin/bash
# The 32-bit stage inside the test machine (the host's tools/test32.sh copies it to /io/job.sh).
# Runs the in-process tests and the runtime hooks' tests of the i686 build, puts the two discs in
# Wine's CD-ROM drives, then runs the process-level tests against the shipped launcher.exe
# started from its disc. Every result goes to /io/out as it comes: <part>.log with the part's
# output, <part>.rc with its status (written last); screenshots/ with the process tests'
# screenshots. The host reads the logs while this runs (tools/vm32/progress.py), and the STAGE
# lines on the console say which part starts and how it ended.
#
# /io holds: params.sh (see tools/test32.sh), build/ (Click.dat and tests/*.exe of the
# i686 build, copied to /tmp/build), zelko97.iso (the image in the first drive), signed.iso (the
# signed release's image, in the third). /src is the
# source tree.
set -u
source /io/params.sh
# Every wait of every test, in-process ones too, is this many times longer here.
export TEST_TIME_SCALE
out=/io/out
mkdir -p "$out/screenshots"
say() { echo "STAGE $(cut -d' ' -f1 /proc/uptime): $*"; }
source /src/tools/wine-env.sh -
export WINEPREFIX=/root/.wine32 WINEARCH=win32
export PYTHONDONTWRITEBYTECODE=1

# The test programs run from the guest's own disk: Wine maps a program's file into memory, and
# pages of a large file mapped from the shared folder read as zeros.
cp -r /io/build /tmp/build

# --- in-process tests: one Wine process, an 800 x 600 screen ----------------------------------
# All but the soak of 10,000 repaints, about 6 minutes under emulation: it runs in the x86_64
# build's tests, and the pointer soak here, which repaints too, counts the GDI and USER objects.
if [ "$RUN_UNIT_TESTS" = 1 ]; then
  # As on the host, Wine has no CD-ROM drive for them: the prefix's two drives are put aside.
  mkdir -p /tmp/drives-aside
  mv "$WINEPREFIX"/dosdevices/[rs]:* /tmp/drives-aside/
  say "in-process tests"
  Xvfb :7 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for i in $(seq 100); do DISPLAY=:7 xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
  home=/tmp/unit-home
  bash /src/tools/wine-prefix.sh sound-home "$home"
  wineserver -p
  # Each program passes only when it ran to its end (tests/run_gtest.py), as on the host.
  (cd /tmp/build/tests && DISPLAY=:7 HOME="$home" timeout -k 10 "$UNIT_SECONDS" \
     python3 /src/tests/run_gtest.py wine -- unit_tests.exe --gtest_filter=-Soak.RepaintsLeakNothing) \
    > "$out/unit_tests.log" 2>&1
  echo $? > "$out/unit_tests.rc"
  say "in-process tests ended with $(cat "$out/unit_tests.rc")"
  # The program's runtime hooks as linked into the shipped program: the i686 runtime, with its own
  # thread model and unwinder.
  say "runtime tests"
  (cd /tmp/build/tests && DISPLAY=:7 HOME="$home" timeout -k 10 "$RUNTIME_SECONDS" \
     python3 /src/tests/run_gtest.py --closing-line PASSED wine -- runtime_tests.exe) \
    > "$out/runtime_tests.log" 2>&1
  echo $? > "$out/runtime_tests.rc"
  say "runtime tests ended with $(cat "$out/runtime_tests.rc")"
  # A test program that crashes, or ends with status 0 halfway, fails its entry here too.
  say "test runner"
  (cd /src/tests/runner && HOME="$home" ENDS_EARLY_EXE=/tmp/build/tests/ends_early.exe TEST_EMULATOR=wine \
     timeout -k 10 "$RUNTIME_SECONDS" python3 -m unittest -v test_run_gtest) > "$out/runner.log" 2>&1
  echo $? > "$out/runner.rc"
  say "test runner ended with $(cat "$out/runner.rc")"
  wineserver -k
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null
  mv /tmp/drives-aside/* "$WINEPREFIX/dosdevices/"
fi

# --- the discs: the shipped one in drive R:, the one with a Setup.exe in drive S: ---------------
# The prefix made with the image has both drives, of type cdrom, on /media/cdrom-r and -s and the
# devices /dev/cdrom-r and -s. No udev runs here: the CD-ROM drivers are loaded by hand.
# A third drive holds the signed release's disc (/io/signed.iso), which goes into drive R: after
# the process-level tests.
modprobe -a ahci sr_mod isofs
for i in $(seq 100); do [ -b /dev/sr0 ] && [ -b /dev/sr1 ] && [ -b /dev/sr2 ] && break; sleep 0.2; done
shipped="" setup="" signed=""
for dev in sr0 sr1 sr2; do
  mkdir -p "/media/$dev"
  mount -t iso9660 -o ro "/dev/$dev" "/media/$dev" || { say "cannot mount /dev/$dev"; echo 1 > "$out/discs.rc"; exit 1; }
  if [ -e "/media/$dev/Setup.exe" ]; then setup=$dev
  elif cmp -s -n "$(stat -c %s /io/signed.iso)" "/dev/$dev" /io/signed.iso; then signed=$dev
  else shipped=$dev; fi
done
if [ -z "$shipped" ] || [ -z "$setup" ] || [ -z "$signed" ]; then
  say "the three discs are not told apart: shipped '$shipped', setup '$setup', signed '$signed'"
  echo 1 > "$out/discs.rc"
  exit 1
fi
for drive in "r $shipped" "s $setup"; do
  set -- $drive
  mkdir -p "/media/cdrom-$1"
  mount --bind "/media/$2" "/media/cdrom-$1"
  ln -sfn "/dev/$2" "/dev/cdrom-$1"
done
say "discs: R: $(ls /media/cdrom-r | tr '\n' ' '), S: $(ls /media/cdrom-s | tr '\n' ' ')"
echo 0 > "$out/discs.rc"

# --- process-level tests: the same test files as the x86_64 build's ---------------------------
mkdir -p /tmp/stub-records
say "process-level tests: $PROCESS_TEST_NAMES"
(cd /src/tests/process &&
  LAUNCHER_EXE=/media/cdrom-r/launcher.exe LAUNCHER_DISC=R:/media/cdrom-r SETUP_DISC=S:/media/cdrom-s \
  WINTOOL_EXE=/tmp/build/tests/wintool.exe STUB_EXE=/tmp/build/tests/stub.exe \
  STUB_RECORDS='Z:\tmp\stub-records' STUB_RECORDS_DIR=/tmp/stub-records \
  PROCESS_WINEPREFIX="$WINEPREFIX" TEST_WORK_DIR=/tmp/process-work TEST_KEEP_SESSION=1 \
  DISC_DIR=/media/cdrom-r DISC_IMAGE=/io/zelko97.iso \
  timeout -k 10 "$PROCESS_SECONDS" python3 -m unittest -v $PROCESS_TEST_NAMES) > "$out/process.log" 2>&1
echo $? > "$out/process.rc"
cp /tmp/process-work/screenshots/*.png "$out/screenshots/" 2>/dev/null
say "process-level tests ended with $(cat "$out/process.rc")"

# --- the signed release's disc in drive R: the disc tests, its program started from there ---------
umount -l /media/cdrom-r
mount --bind "/media/$signed" /media/cdrom-r
ln -sfn "/dev/$signed" /dev/cdrom-r
say "signed disc in R: $(ls /media/cdrom-r | tr '\n' ' ')"
(cd /src/tests/process &&
  LAUNCHER_EXE=/media/cdrom-r/launcher.exe LAUNCHER_DISC=R:/media/cdrom-r \
  WINTOOL_EXE=/tmp/build/tests/wintool.exe STUB_EXE=/tmp/build/tests/stub.exe \
  PROCESS_WINEPREFIX="$WINEPREFIX" TEST_WORK_DIR=/tmp/signed-work TEST_KEEP_SESSION=1 \
  DISC_DIR=/media/cdrom-r DISC_IMAGE=/io/signed.iso \
  timeout -k 10 "$SIGNED_SECONDS" python3 -m unittest -v test_disc) > "$out/signed.log" 2>&1
echo $? > "$out/signed.rc"
say "signed disc tests ended with $(cat "$out/signed.rc")"
