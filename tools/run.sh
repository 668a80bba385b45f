#!/usr/bin/env bash
# Builds the launcher and starts it under Wine, from its build folder (beside Click.dat), as a
# user meets it on the disc. Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset x64 >/dev/null
cmake --build --preset x64 --target launcher
source tools/wine-env.sh build/x64
if [ -z "${DISPLAY:-}" ]; then
  echo "There is no X display (DISPLAY is not set), so the launcher's window has nowhere to show." >&2
  echo "Run it in a virtual display instead:  xvfb-run -a -s '-screen 0 800x600x24' tools/run.sh" >&2
  exit 1
fi
wine_prefix_ready "$WINEPREFIX"
cd build/x64
exec wine launcher.exe
