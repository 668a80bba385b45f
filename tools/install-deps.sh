#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the launcher need.
# Safe to run again: apt-get skips what is already installed. Needs root (or sudo).
set -euo pipefail

packages=(
  cmake ninja-build make
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix   # cross compilers (posix threads model)
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32     # the builds of the program (no winpthread)
  gcc-12-source                                           # the C++ runtime, rebuilt for the 486
  libz-mingw-w64-dev                                      # zlib for packing pictures in the tests
  g++ zlib1g-dev                                          # the picture packer, run by the build
  googletest                                              # sources, built with the cross compiler
  wine wine64                                             # runs the x86_64 build and its tests
  xvfb xauth xdotool x11-utils                            # a display, the pointer, window queries
  x11vnc                                                  # tools/run.sh without a desktop: its display over VNC
  imagemagick fonts-dejavu-core python3                   # artwork generator and screenshots
  python3-pefile python3-pil python3-pycdlib              # readers of PE files, pictures, ISO images
  clang libclang-rt-14-dev                                # fuzz targets (libFuzzer and sanitizers)
  libc6-dev-i386 lib32stdc++-12-dev lib32z1-dev           # the fuzz targets' 32-bit x86 builds (-m32)
  xorriso                                                 # the disc image
  strace                                                  # what the launcher looks for on its disc
  qemu-system-x86 debootstrap e2fsprogs                   # the 32-bit test machine (tools/vm32/)
  osslsigncode openssl                                    # the signed release (tools/sign-release.sh)
  libengine-pkcs11-openssl                                # its keys on tokens: OpenSSL's PKCS#11 engine
  softhsm2                                                # a software token for its tests
  g++-multilib valgrind                                   # the 486 benchmark (tools/bench-target.sh; lib32z1-dev above)
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
