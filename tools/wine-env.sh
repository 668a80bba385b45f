# Sourced by the build and test scripts, here and in the 32-bit test machine, and read by the
# process-level tests' harness: the one place of the Wine environment that every program of ours
# runs in. Silent Wine, and no Mono or Gecko (whose installers a new prefix would otherwise offer).
#
#   source tools/wine-env.sh -          that environment only (the 32-bit test machine sets its
#                                       own prefix, /root/.wine32, beside it)
#   source tools/wine-env.sh BUILD_DIR  besides, a Wine prefix and a home of the build folder's own
#                                       (never the user's), with a null ALSA device so that sound
#                                       plays in real time without a sound card
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
_wine_prefix_tool="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-prefix.sh"
if [ "${1:--}" != - ]; then
  _build_dir="$(cd "$1" && pwd)"
  export WINEPREFIX="$_build_dir/wineprefix"
  export PROCESS_WINEPREFIX="$_build_dir/wineprefix-process"
  export HOME="$_build_dir/home"
  bash "$_wine_prefix_tool" sound-home "$HOME"
fi

# Creates a prefix once (tools/wine-prefix.sh).
wine_prefix_ready() {
  bash "$_wine_prefix_tool" prefix "$1"
}
