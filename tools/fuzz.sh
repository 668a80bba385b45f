#!/usr/bin/env bash
# Runs each fuzz target (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) for a
# set time, default 300 s each: tools/fuzz.sh [SECONDS]. Crashes, hangs (10 s) and runaway
# memory (1 GB) stop the run and leave the input as crash-*/timeout-*/oom-* in build/fuzz; mend
# the fault, then keep the input in tests/fuzz-regressions/<dir>/ so every later run replays it.
# What the runs find goes to build/fuzz/corpus/<target>/; tools/fuzz.sh --keep merges it into the
# kept corpus, tests/fuzz-corpus/<dir>/, minimized: the fewest inputs that reach every edge the
# kept and the new inputs reach (libFuzzer's -set_cover_merge, edges only, not hit counts), so
# the tests' smoke runs start from what the longer runs reached. A target that shares its kept
# corpus with one merged before it (a 32-bit build, *_m32) only adds the inputs that reach edges
# of its own, so that the first target's set is kept whole.
# The targets and their flags are those of the tests' smoke runs (cmake/NativeTests.cmake writes
# them to build/fuzz/fuzz-runs.txt: target, new finds, kept corpus, then the rest); only the
# length of the run differs.
set -euo pipefail
cd "$(dirname "$0")/.."
keep=0
if [ "${1:-}" = "--keep" ]; then keep=1; shift; fi
seconds="${1:-300}"
bash tools/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
cd build/fuzz
merged_dirs=" "
while read -r target finds kept args; do
  if [ $keep = 1 ]; then
    echo "== $(basename "$target"): keeping in $kept"
    merged="$(mktemp -d)"
    flags=()
    for word in $args; do
      if [[ $word == -* ]]; then flags+=("$word"); fi
    done
    mkdir -p "$kept"
    if [[ $merged_dirs == *" $kept "* ]]; then
      # Into the kept corpus as it stands: only inputs that add edges there are copied in.
      if ! "$target" -merge=1 -use_counters=0 "${flags[@]}" "$kept" "$finds" </dev/null >"$merged.log" 2>&1; then
        cat "$merged.log" >&2
        exit 1
      fi
      grep -E "^MERGE-OUTER: [0-9]+ new files" "$merged.log" || true
      rm -r "$merged" "$merged.log"
      echo "   $(find "$kept" -maxdepth 1 -type f | wc -l) inputs"
      continue
    fi
    merged_dirs="$merged_dirs$kept "
    # The kept corpus is replaced only by a merge that ended well.
    if ! "$target" -set_cover_merge=1 -use_counters=0 "${flags[@]}" "$merged" "$kept" "$finds" \
         </dev/null >"$merged.log" 2>&1; then
      cat "$merged.log" >&2
      exit 1
    fi
    grep -E "^MERGE-OUTER: [0-9]+ new files" "$merged.log" || true
    find "$kept" -maxdepth 1 -type f -delete
    find "$merged" -maxdepth 1 -type f -exec mv -t "$kept" {} +
    rm -r "$merged" "$merged.log"
    echo "   $(find "$kept" -maxdepth 1 -type f | wc -l) inputs"
    continue
  fi
  echo "== $(basename "$target"): $seconds s"
  # shellcheck disable=SC2086  # the arguments are words of the generated line
  "$target" "$finds" "$kept" $args -max_total_time="$seconds" 2>&1 </dev/null |
    grep -E "^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|ERROR|SUMMARY" || true
done < fuzz-runs.txt
