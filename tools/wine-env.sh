# Sourced by the build and test scripts: a Wine prefix and a home of the build folder's own (never
# the user's), silent Wine, and a null ALSA device so that sound plays in real time without a
# sound card. Usage: source tools/wine-env.sh BUILD_DIR
_build_dir="$(cd "$1" && pwd)"
export WINEPREFIX="$_build_dir/wineprefix"
export PROCESS_WINEPREFIX="$_build_dir/wineprefix-process"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$_build_dir/home"
mkdir -p "$HOME"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"

# Creates a prefix once. Its wineserver inherits no pipe of ours (it would keep a reader waiting).
wine_prefix_ready() {
  local prefix="$1"
  if [ ! -f "$prefix/system.reg" ]; then
    WINEPREFIX="$prefix" wineboot -i >/dev/null 2>&1 || true
    # Windows unmanaged by any window manager: Xvfb runs none, and Wine would otherwise wait
    # for one on every show and hide of a top-level window.
    WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1 || true
  fi
}
