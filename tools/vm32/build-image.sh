#!/usr/bin/env bash
# Builds the 32-bit test machine's disk image from Debian packages, in build/vm32/ (see
# common.sh), or keeps the one there while the recipe that made it is unchanged. Needs root (or
# sudo) for debootstrap and the chroot. The Debian mirror is the one this machine's apt uses.
#
#   tools/vm32/build-image.sh [--clean]     --clean: build everything again
#
# Two steps, each kept while its recipe's hash matches its stamp:
#   root   debootstrap of bookworm (amd64, whose kernel runs 32-bit programs) with the 32-bit
#          half of Wine, Xvfb, xdotool, ImageMagick and Python (with pycdlib, the disc test's
#          reader of the image) from the packages below
#   image  the ext4 disk made from root/ with the guest's init, and the 32-bit Wine prefix made
#          by booting it once (tools/wine-prefix.sh, the setup the host's prefixes get too)
set -euo pipefail
source "$(dirname "$0")/common.sh"

SUITE=bookworm
PACKAGES="linux-image-amd64 wine wine32:i386 xvfb xauth xdotool x11-utils imagemagick python3 python3-pycdlib procps strace kmod"
ROOT="$VM32_DIR/root"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
started=$(date +%s)

mirror() {
  local m
  m=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$m" ] || m=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  echo "${m:-http://deb.debian.org/debian}"
}

unmount_chroot() {
  local m
  for m in dev/pts dev sys proc; do
    if mountpoint -q "$ROOT/$m" 2>/dev/null; then $sudo umount -l "$ROOT/$m"; fi
  done
  $sudo rm -f "$ROOT/usr/sbin/policy-rc.d"
}

# The guest's root folder: a minimal Debian with the packages, no documentation, no apt lists.
make_root() {
  $sudo rm -rf "$ROOT" "$ROOT.tmp"
  vm32_step "debootstrap: a minimal $SUITE from $(mirror) (log: $VM32_DIR/debootstrap.log)"
  $sudo debootstrap --variant=minbase "$SUITE" "$ROOT.tmp" "$(mirror)" >"$VM32_DIR/debootstrap.log" 2>&1 ||
    { tail -20 "$VM32_DIR/debootstrap.log"; return 1; }
  $sudo mv "$ROOT.tmp" "$ROOT"
  echo vm32 | $sudo tee "$ROOT/etc/hostname" >/dev/null
  echo "/dev/vda / ext4 rw,noatime 0 1" | $sudo tee "$ROOT/etc/fstab" >/dev/null
  # A small initrd: the root disk (virtio, ext4) is all that it must reach.
  $sudo mkdir -p "$ROOT/etc/initramfs-tools/conf.d"
  echo "MODULES=list" | $sudo tee "$ROOT/etc/initramfs-tools/conf.d/vm32.conf" >/dev/null
  printf 'virtio_pci\nvirtio_blk\next4\n' | $sudo tee "$ROOT/etc/initramfs-tools/modules" >/dev/null
  $sudo mount -t proc proc "$ROOT/proc"
  $sudo mount -t sysfs sys "$ROOT/sys"
  $sudo mount --bind /dev "$ROOT/dev"
  $sudo mount -t devpts devpts "$ROOT/dev/pts"
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$ROOT/usr/sbin/policy-rc.d" >/dev/null
  $sudo chmod +x "$ROOT/usr/sbin/policy-rc.d"
  vm32_step "packages: $PACKAGES (log: $VM32_DIR/packages.log)"
  $sudo chroot "$ROOT" /bin/bash -c "
    set -e
    export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
    dpkg --add-architecture i386
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-confold $PACKAGES
    apt-get clean
    rm -rf /var/lib/apt/lists/* /usr/share/doc/* /usr/share/man/*
  " >"$VM32_DIR/packages.log" 2>&1 || { unmount_chroot; tail -20 "$VM32_DIR/packages.log"; return 1; }
  unmount_chroot
}

# The disk image from root/ (mke2fs -d: no loop mount needed), with the guest's init, then one
# writable boot that makes the Wine prefix inside.
make_image() {
  $sudo install -m 755 "$VM32_SOURCE/tools/vm32/init.sh" "$ROOT/sbin/vm32-init"
  mkdir -p "$VM32_DIR/boot"
  $sudo cp "$(ls "$ROOT"/boot/vmlinuz-* | sort -V | tail -1)" "$VM32_DIR/boot/vmlinuz"
  $sudo cp "$(ls "$ROOT"/boot/initrd.img-* | sort -V | tail -1)" "$VM32_DIR/boot/initrd.img"
  $sudo chmod 644 "$VM32_DIR/boot/vmlinuz" "$VM32_DIR/boot/initrd.img"
  local used_mb
  vm32_step "disk image: ext4 from the root folder ($VM32_DIR/root.img)"
  used_mb=$($sudo du -sm "$ROOT" | cut -f1)
  rm -f "$VM32_DIR/root.img"
  # Room for the prefix (about 600 MB before its DLLs are linked) and what the tests write.
  $sudo mke2fs -q -F -t ext4 -L vm32root -E root_owner=0:0 -d "$ROOT" "$VM32_DIR/root.img" "$((used_mb + 1536))M"
  $sudo chown "$(id -u):$(id -g)" "$VM32_DIR/root.img"
  local io="$VM32_DIR/make-prefix"
  rm -rf "$io"
  mkdir -p "$io"
  cp "$VM32_SOURCE/tools/vm32/make-prefix.sh" "$io/job.sh"
  local status=0
  vm32_step "prefix: one boot of the machine makes the 32-bit Wine prefix (console: $io/console.log)"
  vm32_boot "$io" "$io/console.log" 900 write || status=$?
  if [ ! -e "$io/prefix-made" ]; then
    echo "build-image.sh: the Wine prefix was not made in the VM (emulator status $status)" >&2
    vm32_console_tail "$io/console.log" >&2
    rm -f "$VM32_DIR/root.img"
    return 1
  fi
  grep -a '^VM32' "$io/console.log" | tr -d '\r'
}

# A step's recipe: its functions' text without the progress lines, which change no image.
recipe() { declare -f "$@" | grep -v '^ *vm32_step '; }
recipe_of_root=$( { echo "$SUITE $PACKAGES"; recipe make_root; } | sha256sum | cut -d' ' -f1)
recipe_of_image=$( { echo "$recipe_of_root"; recipe make_image vm32_boot;
                     cat "$VM32_SOURCE"/tools/vm32/{init.sh,make-prefix.sh} "$VM32_SOURCE/tools/wine-prefix.sh"; } |
                   sha256sum | cut -d' ' -f1)

if [ "${1:-}" = "--clean" ]; then
  unmount_chroot
  rm -f "$VM32_DIR/root.stamp" "$VM32_DIR/image.stamp"
fi
mkdir -p "$VM32_DIR"
trap unmount_chroot EXIT

if [ "$(cat "$VM32_DIR/root.stamp" 2>/dev/null)" != "$recipe_of_root" ]; then
  rm -f "$VM32_DIR/root.stamp" "$VM32_DIR/image.stamp"
  vm32_log "making the guest's root folder: debootstrap $SUITE, then $PACKAGES"
  make_root
  echo "$recipe_of_root" > "$VM32_DIR/root.stamp"
fi
if [ "$(cat "$VM32_DIR/image.stamp" 2>/dev/null)" != "$recipe_of_image" ] || [ ! -f "$VM32_DIR/root.img" ]; then
  rm -f "$VM32_DIR/image.stamp"
  vm32_log "making the disk image and, in one boot, the 32-bit Wine prefix"
  make_image
  echo "$recipe_of_image" > "$VM32_DIR/image.stamp"
  vm32_log "image made in $(($(date +%s) - started)) s: $(du -h --apparent-size "$VM32_DIR/root.img" | cut -f1)" \
           "apparent, $(du -h "$VM32_DIR/root.img" | cut -f1) on disk"
else
  vm32_log "image up to date ($VM32_DIR/root.img)"
fi
