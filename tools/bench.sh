#!/usr/bin/env bash
# The launcher's benchmark: builds the shipped i686 launcher.exe and the x86_64 build, then prints
# each figure with its unit: sizes and CD read times, where the bytes of launcher.exe go, and the
# start and repaint costs measured in-process under Wine in a virtual display against floors
# measured in the same run. It asserts nothing and is no part of tools/test.sh.
#
# usage: tools/bench.sh [--depth BITS] [--dpi DPI] [RUNS]   (repeated runs behind each median; default 31)
#   --depth 8  the virtual display shows 256 colours through a palette, as many screens of 1997
#              did (default 24)
#   --dpi DPI  the in-process part at a display of DPI dots an inch (96, 192 or 288: Wine gives the
#              program that LogPixels, and the launcher draws at DPI / 96, its floors scaled the
#              same way), on a screen as many times larger
set -euo pipefail
cd "$(dirname "$0")/.."
depth=24
dpi=96
while [ $# -gt 0 ]; do
  case $1 in
    --depth) depth="${2:?--depth takes the bits a pixel}"; shift 2 ;;
    --dpi) dpi="${2:?--dpi takes the dots an inch}"; shift 2 ;;
    *) break ;;
  esac
done
case $dpi in 96 | 192 | 288) ;; *) echo "tools/bench.sh: --dpi takes 96, 192 or 288" >&2; exit 2 ;; esac
scale=$((dpi / 96))
runs="${1:-31}"
bash tools/install-deps.sh

cmake --preset i686 >/dev/null
cmake --build --preset i686 >/dev/null
cmake --preset x64 >/dev/null
cmake --build --preset x64 --target launcher launcher_bench bench_floor >/dev/null

echo "== sizes"
# Debian's python3, which has the pefile module (tools/install-deps.sh), not another one on PATH.
/usr/bin/python3 bench/sizes.py build/i686/launcher.exe build/x64/launcher.exe resources
echo "== where the bytes of launcher.exe (i686) go"
python3 bench/size_breakdown.py build/i686/launcher.map 12

echo "== start, repaints and memory (x86_64 build under Wine, $depth bits a pixel, medians of $runs runs)"
source tools/wine-env.sh build/x64
wine_prefix_ready "$WINEPREFIX"
# Wine's output goes to a file, never a pipe (its server would keep the pipe open).
out="build/x64/bench-output.txt"
# The screen is wide enough for the launcher window and the repaint floor side by side. It runs in
# the launcher's folder, as the launcher does: its click sound (Click.dat) is there for both the
# launcher and the floors to open.
# The display's resolution is the prefix's LogPixels while the benchmark runs, and none after it.
desktop='HKCU\Control Panel\Desktop'
if [ "$dpi" != 96 ]; then
  # The server that the registry's program starts ends first: the benchmark's own starts with its
  # virtual screen.
  wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 && wineserver -w
  trap 'wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true; wineserver -w' EXIT
fi
(cd build/x64 && xvfb-run -a -s "-screen 0 $((1280 * scale))x$((600 * scale))x$depth -nolisten tcp" \
  wine bench/launcher_bench.exe "$runs") >"$out" 2>&1 || true
grep -v '^X connection' "$out"
