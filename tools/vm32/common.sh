# Sourced by the 32-bit test machine's scripts: where the machine lives and how it boots.
#
# The machine is a Debian guest with 32-bit Wine, run by qemu-system-x86_64 with software
# emulation (these build machines can neither run 32-bit code nor use KVM). Its files live in
# build/vm32/ of the source tree:
#   root/          the guest's root folder, made by debootstrap (the image's source)
#   root.img       the guest's disk: ext4, sparse, with the 32-bit Wine prefix /root/.wine32
#   boot/          the guest's kernel and a small initrd
#   root.stamp     hash of the recipe that made root/
#   image.stamp    hash of the recipe that made root.img
VM32_SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
VM32_DIR="${VM32_DIR:-$VM32_SOURCE/build/vm32}"
VM32_STARTED="${VM32_STARTED:-$(date +%s)}"
export VM32_STARTED

vm32_log() { echo "[vm32 $(date +%H:%M:%S)] $*"; }
# vm32_step TEXT: a step of a long job starts; its line gives the time since the job started.
# Steps are progress only: the image recipes' hashes leave these lines out.
vm32_step() { vm32_log "+$(($(date +%s) - VM32_STARTED)) s: $*"; }

# vm32_boot IO_DIR CONSOLE_LOG SECONDS DISK_MODE [QEMU ARGS...]
# Boots the machine with IO_DIR shared as /io (read-write) and the source tree as /src
# (read-only). The guest's init runs /io/job.sh and powers off; its console goes to CONSOLE_LOG.
# DISK_MODE: snapshot (the disk is left as it was) or write. The emulator is stopped after
# SECONDS whatever the guest does. Returns the emulator's status (124: stopped by the limit).
vm32_boot() {
  local io="$1" console="$2" seconds="$3" mode="$4"
  shift 4
  local disk="file=$VM32_DIR/root.img,if=virtio,format=raw,cache=unsafe"
  if [ "$mode" = snapshot ]; then disk+=",snapshot=on"; else disk+=",discard=unmap"; fi
  # -cpu max with SMAP makes the emulated kernel fault on an iret that Wine runs: smap=off.
  timeout --kill-after=10 "$seconds" qemu-system-x86_64 \
    -machine q35 -accel tcg,thread=multi -cpu max,smap=off -m 3G -smp 2 \
    -nographic -no-reboot -net none \
    -kernel "$VM32_DIR/boot/vmlinuz" -initrd "$VM32_DIR/boot/initrd.img" \
    -append "root=/dev/vda rw rootfstype=ext4 console=ttyS0 init=/sbin/vm32-init quiet loglevel=3 panic=-1 mitigations=off" \
    -drive "$disk" \
    -virtfs "local,path=$io,mount_tag=io,security_model=none,id=io" \
    -virtfs "local,path=$VM32_SOURCE,mount_tag=src,security_model=none,readonly=on,id=src" \
    "$@" -serial mon:stdio </dev/null >"$console" 2>&1
}

# vm32_console_tail CONSOLE_LOG: the console's last lines, for a failure report.
vm32_console_tail() {
  echo "---- last lines of the VM's console ($1) ----"
  tail -n "${2:-40}" "$1" 2>/dev/null | tr -d '\r'
  echo "----"
}
