#!/usr/bin/env bash
# The launcher's benchmark: builds the shipped i686 launcher.exe and the x86_64 build, then prints
# each figure with its unit: sizes and CD read times, where the bytes of launcher.exe go, and the
# start and repaint costs measured in-process under Wine in a virtual display against floors
# measured in the same run. It asserts nothing and is no part of tools/test.sh.
#
# usage: tools/bench.sh [--depth BITS] [RUNS]   (repeated runs behind each median; default 31)
#   --depth 8: the virtual display shows 256 colours through a palette, as many screens of 1997
#   did (default 24)
set -euo pipefail
cd "$(dirname "$0")/.."
depth=24
if [ "${1:-}" = "--depth" ]; then
  depth="${2:?--depth takes the bits a pixel}"
  shift 2
fi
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
(cd build/x64 && xvfb-run -a -s "-screen 0 1280x600x$depth -nolisten tcp" wine bench/launcher_bench.exe "$runs") \
  >"$out" 2>&1 || true
grep -v '^X connection' "$out"
