#!/usr/bin/env bash
# Runs each fuzz target (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) for a
# set time, default 300 s each: tools/fuzz.sh [SECONDS]. Crashes, hangs (10 s) and runaway
# memory (1 GB) stop the run and leave the input as crash-*/timeout-*/oom-* in build/fuzz; mend
# the fault, then keep the input in tests/fuzz-regressions/<target>/ so every later run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
bash tools/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
cd build/fuzz
run() {
  local target="$1" regressions="$2" max_len="$3"
  echo "== $target: $seconds s"
  "./$target" "corpus/$target" "seeds/$target" "../../tests/fuzz-regressions/$regressions" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 2>&1 |
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|ERROR|SUMMARY" || true
}
run fuzz_layout_text layout 16384
run fuzz_bmp bmp 65536
run fuzz_packed_bmp packed 65536
