#!/bin/bash
# Runs once inside the 32-bit test machine while its image is built (as /io/job.sh, the disk
# writable): makes the 32-bit Wine prefix with the setup that every test run shares, then gives
# back the space of its copied DLLs. A prefix made outside, by 64-bit Wine, would have an empty
# 32-bit half: every 32-bit program would fail to load kernel32.dll.
set -u
source /src/tools/wine-env.sh -
export WINEPREFIX=/root/.wine32 WINEARCH=win32
rm -rf "$WINEPREFIX"
start=$(cut -d' ' -f1 /proc/uptime)
bash /src/tools/wine-prefix.sh prefix "$WINEPREFIX" || exit 1
# Two CD-ROM drives for the tests' discs: R: and S:, each a folder where the stage mounts a disc
# and the device behind it (for the CD-audio driver), which the stage links to the drive's device.
for letter in r s; do
  ln -sfn "/media/cdrom-$letter" "$WINEPREFIX/dosdevices/$letter:"
  ln -sfn "/dev/cdrom-$letter" "$WINEPREFIX/dosdevices/$letter::"
  wine reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /t REG_SZ /d cdrom /f >/dev/null 2>&1
done
wineserver -w
grep -q '"r:"="cdrom"' "$WINEPREFIX/system.reg" || { echo "VM32: the CD-ROM drives were not registered"; exit 1; }
echo "VM32: prefix made in $(awk -v a="$start" -v b="$(cut -d' ' -f1 /proc/uptime)" 'BEGIN{print b-a}') s"
# The prefix holds copies of Wine's Windows DLLs: hard links to the packaged ones instead, and
# the freed blocks punched out of the sparse image file (the disk is attached with discard).
hardlink -c /usr/lib/i386-linux-gnu/wine "$WINEPREFIX" | tail -2
fstrim / || true
[ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] && touch /io/prefix-made
