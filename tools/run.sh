#!/usr/bin/env bash
# Builds the launcher, stages the disc folder and starts the launcher under Wine from that folder
# on a drive of its own, as a user meets it on the disc: the program on the drive's root, the root
# its current folder, Click.dat beside it. Installs the Debian packages it needs first.
#
# With an X display (DISPLAY set) the window shows there. Without one, as on a build server, the
# script starts a virtual display of its own (Xvfb, 800 x 600) and a VNC server on it (x11vnc)
# that listens on the loopback address only, prints how to reach that server from another machine
# through an SSH tunnel, and saves a screenshot of the launcher window once the window has drawn
# itself (build/x64/run/launcher.png).
#
# It ends when the launcher ends, or on Ctrl-C, and then stops everything it started: the display,
# the VNC server, and every Wine process of its own Wine prefix (build/x64/wineprefix-run), the
# Wine server included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset x64 >/dev/null
cmake --build --preset x64 --target disc
source tools/wine-env.sh build/x64
# A prefix of its own: stopping its Wine server at the end stops nothing of a test run's.
export WINEPREFIX="$PWD/build/x64/wineprefix-run"
wine_prefix_ready "$WINEPREFIX"
work="$PWD/build/x64/run"
mkdir -p "$work"

# What this script started in the background, stopped in reverse order when it ends.
started=()
stop_all() {
  trap - EXIT INT TERM
  # Every Wine process of the prefix (the launcher, Wine's services) and then its Wine server.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# wait_for WHAT SECONDS COMMAND...: runs COMMAND until it succeeds; gives up after SECONDS, or at
# once when the launcher (once started) has ended.
wait_for() {
  local what="$1" limit="$2"
  local deadline=$((SECONDS + limit))
  shift 2
  until "$@"; do
    if [ -n "${launcher:-}" ] && ! kill -0 "$launcher" 2>/dev/null; then
      echo "tools/run.sh: the launcher ended before $what" >&2
      return 1
    fi
    if [ $SECONDS -ge $deadline ]; then
      echo "tools/run.sh: no $what after $limit s" >&2
      return 1
    fi
    sleep 0.2
  done
}

headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  # A virtual display: Xvfb takes the first free display number and writes it (-displayfd) once
  # it accepts clients. No TCP: only programs of this machine reach it.
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  started+=($!)
  wait_for "virtual display" 30 test -s "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"
  # Its VNC server, on the first free port from 5900, for the loopback address only (-localhost):
  # nothing outside this machine can connect. It prints PORT=... once it listens. (The file of
  # an earlier run goes first: the background job empties it only once it runs.)
  rm -f "$work/x11vnc.out"
  x11vnc -display "$DISPLAY" -localhost -autoport 5900 -forever -shared -nopw -noxdamage \
    >"$work/x11vnc.out" 2>"$work/x11vnc.log" &
  started+=($!)
  wait_for "VNC server" 30 grep -qE '^PORT=[0-9]+$' "$work/x11vnc.out"
  port="$(sed -nE 's/^PORT=([0-9]+)$/\1/p' "$work/x11vnc.out" | head -n 1)"
fi

# Drive R: shows the disc folder: a letter beyond C: to G:, which Run and the demo search.
disc="$PWD/build/x64/disc"
ln -sfn "$disc" "$WINEPREFIX/dosdevices/r:"
shot="$work/launcher.png"
rm -f "$shot"
(cd "$disc" && exec wine 'R:\launcher.exe') &
launcher=$!
started+=($launcher)

if [ $headless = 1 ]; then
  cat <<EOF

The launcher runs in a virtual display of its own ($DISPLAY, 800 x 600): this machine has no desktop.
Its VNC server listens on 127.0.0.1:$port, the loopback address only: nothing outside this machine
can connect to it. It asks for no password, so any user of this machine can. To see the launcher
from another machine, open an SSH tunnel there:

    ssh -L 5900:localhost:$port ${USER:-$(id -un)}@$(hostname)

and point a VNC viewer there at localhost:5900 (port 5900, VNC display 0).
Ctrl-C here ends the launcher and everything this command started.
EOF
  # The launcher window is the X window named after its form, StartForm. It has drawn itself
  # when two screenshots in a row are the same and show more than one colour.
  window_shown() {
    window="$(xdotool search --onlyvisible --name '^StartForm$' 2>/dev/null | head -n 1)"
    [ -n "$window" ]
  }
  window_drawn() {
    import -window "$window" "$work/now.ppm" 2>/dev/null || return 1
    if [ -f "$work/before.ppm" ] && cmp -s "$work/now.ppm" "$work/before.ppm" &&
       [ "$(identify -format '%k' "$work/now.ppm")" -gt 1 ]; then
      return 0
    fi
    mv "$work/now.ppm" "$work/before.ppm"
    return 1
  }
  rm -f "$work/before.ppm" "$work/now.ppm"
  if wait_for "launcher window" 60 window_shown && wait_for "drawn launcher window" 30 window_drawn; then
    convert "$work/now.ppm" -strip "$shot"
    echo
    echo "Screenshot of the launcher window: $shot"
  fi
  rm -f "$work/before.ppm" "$work/now.ppm"
fi

status=0
wait "$launcher" || status=$?
exit $status
