#!/usr/bin/env bash
# The benchmark of the machine the program ships to: the start work that needs no Windows (the
# pictures unpacked on a true-colour and on a 256-colour screen, the stored layout read), built
# as launcher.exe is built for the 486 (g++ -m32 -march=i486 -Os, the program's own memory and
# string functions from runtime/CRuntime.cpp) but as a 32-bit Linux program, its instructions
# counted by callgrind with the cache of a 486 and of a Pentium, and turned into time on a 486
# DX2-66 and a Pentium 100 (bench/target/cpu_model.py says how). zlib's inflate of the same
# streams, built the same way, and a copy of the output are the floors. It asserts nothing and is
# no part of tools/test.sh.
#
# usage: tools/bench-target.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

# The packed pictures and the palette, as the build makes them.
cmake --preset i686 >/dev/null
cmake --build --preset i686 >/dev/null
out=build/target
mkdir -p "$out"
flags=(-m32 -march=i486 -Os -std=c++20 -Iclasslib)
# The program's own memcpy and the rest, compiled as for launcher.exe (freestanding, no loop
# turned into a call of memcpy); a stand-in windows.h gives the kernel32 calls it never makes
# here. Their own names take the C names' place in the link.
g++ "${flags[@]}" -ffreestanding -fno-tree-loop-distribute-patterns -DCRUNTIME_OWN_NAMES -Ibench/target \
  -c runtime/CRuntime.cpp -o "$out/cruntime.o"
own=memcpy=own_memcpy,--defsym,memset=own_memset,--defsym,memmove=own_memmove,--defsym,memcmp=own_memcmp
# Statically linked, at fixed addresses: each counted instruction is found in the program's code.
g++ "${flags[@]}" -static -no-pie bench/target/target_bench.cpp classlib/SysUtils.cpp classlib/LayoutText.cpp \
  classlib/BmpFile.cpp classlib/PackedBmp.cpp classlib/Adler32.cpp classlib/Inflate.cpp classlib/PaletteMap.cpp "$out/cruntime.o" \
  -Wl,--defsym,$own -lz -o "$out/target_bench"

pictures=(build/i686/pictures/background.pbmp build/i686/pictures/glyph-*.pbmp)
inputs=(resources/Unit1.dfm "${pictures[@]}" build/i686/pictures/picture.pal)
declare -A cache=([486]="--I1=8192,4,16 --D1=8192,4,16 --LL=262144,1,16"
                  [pentium]="--I1=8192,2,32 --D1=8192,2,32 --LL=262144,1,32")
echo "== the start work on the 486 build (callgrind; times: low-high estimate, bench/target/cpu_model.py)"
printf '%-10s %12s %10s %14s %14s %14s %14s\n' work instructions per-byte 486-ms P100-ms 486-L1-misses \
  P100-L1-misses
for mode in truecolor palette search layout decoder zlib memcpy; do
  row=()
  for chip in 486 pentium; do
    # shellcheck disable=SC2086
    valgrind --tool=callgrind --toggle-collect='*Work*' --dump-instr=yes --collect-jumps=yes --cache-sim=yes \
      ${cache[$chip]} --callgrind-out-file="$out/callgrind.$mode.$chip" "$out/target_bench" "$mode" "${inputs[@]}" \
      >"$out/output.$mode" 2>"$out/valgrind.$mode.$chip"
    read -r ir _ _ misses _ low high < <(python3 bench/target/cpu_model.py "$out/target_bench" \
      "$out/callgrind.$mode.$chip" "$chip")
    row+=("$ir" "$low-$high" "$misses")
  done
  bytes=$(awk '{print $2}' "$out/output.$mode")
  perbyte=$(awk -v i="${row[0]}" -v b="$bytes" 'BEGIN { printf "%.1f", b ? i / b : 0 }')
  printf '%-10s %12s %10s %14s %14s %14s %14s\n' "$mode" "${row[0]}" "$perbyte" "${row[1]}" "${row[4]}" \
    "${row[2]}" "${row[5]}"
done
echo "(per-byte: instructions per byte of output; truecolor and the floors make the 24-bit rows, palette"
echo " and search the 8-bit ones, layout the bytes of the text. palette: the pictures' palette forms"
echo " inflated, as the program loads them on a 256-colour screen; search: their rows mapped by the"
echo " nearest-colour search instead, as a picture without that form is)"

# The x86_64 build's time for the same work on the build machine's processor, built -Os as the
# x86_64 launcher.exe is (medians of 41 runs).
g++ -std=c++20 -Iclasslib -Os bench/target/target_bench.cpp classlib/SysUtils.cpp classlib/LayoutText.cpp \
  classlib/BmpFile.cpp classlib/PackedBmp.cpp classlib/Adler32.cpp classlib/Inflate.cpp classlib/PaletteMap.cpp -lz -o "$out/target_bench64"
echo "== the same work, x86_64 build on this machine's processor"
for mode in truecolor palette search decoder zlib; do
  "$out/target_bench64" --time 41 "$mode" "${inputs[@]}" | grep " ms "
done

echo "== what a start reads of launcher.exe (i686), by the pages it touches"
/usr/bin/python3 bench/target/pages_read.py build/i686/launcher.exe
