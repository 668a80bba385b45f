#!/usr/bin/env bash
# Builds the launcher, stages the disc folder and starts the launcher under Wine from that folder
# on a drive of its own, as a user meets it on the disc: the program on the drive's root, the root
# its current folder, Click.dat beside it. Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset x64 >/dev/null
cmake --build --preset x64 --target disc
source tools/wine-env.sh build/x64
if [ -z "${DISPLAY:-}" ]; then
  echo "There is no X display (DISPLAY is not set), so the launcher's window has nowhere to show." >&2
  echo "Run it in a virtual display instead:  xvfb-run -a -s '-screen 0 800x600x24' tools/run.sh" >&2
  exit 1
fi
wine_prefix_ready "$WINEPREFIX"
# Drive R: shows the disc folder: a letter beyond C: to G:, which Run and the demo search.
disc="$PWD/build/x64/disc"
ln -sfn "$disc" "$WINEPREFIX/dosdevices/r:"
cd "$disc"
exec wine 'R:\launcher.exe'
