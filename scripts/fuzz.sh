#!/usr/bin/env bash
# Runs the libFuzzer targets under the fuzz preset (ASan + UBSan).
#   scripts/fuzz.sh [--merge] [SECONDS] [TARGET...]
# Every target under fuzz/ (or the ones named, as "object" or "fuzz_object")
# runs SECONDS each (default 600), as many at once as the machine has cores,
# on a working copy of its corpus under build/fuzz/campaign/<target>/. Per
# target it prints the inputs run, the inputs that gave new coverage and any
# crash, leak or timeout with its input. With --merge the new inputs that add
# coverage are merged (-merge=1) into fuzz/corpus/<target>; without it the
# corpus in the tree is left alone. Exits 1 when any target stopped on a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

merge=0
seconds=600
targets=()
for arg in "$@"; do
  case "$arg" in
    --merge) merge=1 ;;
    -h|--help) sed -n '2,10s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "unknown option: $arg" >&2; exit 2 ;;
    *)
      if [[ ${#targets[@]} -eq 0 && "$arg" =~ ^[0-9]+$ ]]; then seconds=$arg
      else targets+=("${arg#fuzz_}")
      fi ;;
  esac
done
if [[ ${#targets[@]} -eq 0 ]]; then
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" _fuzz.cpp)
    targets+=("$name")
  done
fi
for t in "${targets[@]}"; do
  [[ -f "fuzz/${t}_fuzz.cpp" ]] || { echo "no fuzz target named $t" >&2; exit 2; }
done

# The fuzz preset needs clang and its libFuzzer runtime; scripts/deps.sh
# installs them (as root; otherwise it prints the apt-get line and stops).
if ! command -v clang++ >/dev/null 2>&1 ||
   ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  scripts/deps.sh
fi

jobs=$(nproc)
# The build leaves cores to other work on a shared machine.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(( jobs < 6 ? jobs : 6 ))" >/dev/null

campaign="$root/build/fuzz/campaign"
# Halt on the first report and keep the sanitizers' messages in the log.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One target: a fresh copy of its corpus, then the run, its log kept.
run_target() {
  local t=$1 dir="$campaign/$1"
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/faults"
  cp -r "fuzz/corpus/$t/." "$dir/corpus/"
  local rc=0
  "build/fuzz/fuzz/fuzz_$t" "$dir/corpus" -max_total_time="$seconds" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$dir/faults/" >"$dir/log" 2>&1 || rc=$?
  echo "$rc" >"$dir/rc"
}

running=0
for t in "${targets[@]}"; do
  if [[ $running -ge $jobs ]]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait

failed=0
printf '%-16s %12s %10s  %s\n' target inputs new result
for t in "${targets[@]}"; do
  dir="$campaign/$t"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  added=$(sed -n 's/^stat::new_units_added: *//p' "$dir/log" | tail -1)
  fault=$(find "$dir/faults" -type f | head -1)
  if [[ "$(cat "$dir/rc" 2>/dev/null)" == 0 && -z "$fault" ]]; then
    result=clean
  else
    failed=1
    reason=$(grep -m1 -E '^==[0-9]+==ERROR|runtime error|^==[0-9]+== ERROR: libFuzzer|deadly signal|Timeout' \
             "$dir/log" || echo "stopped, see $dir/log")
    result="FAULT: ${reason} (input ${fault:-none}; log $dir/log)"
  fi
  printf '%-16s %12s %10s  %s\n' "fuzz_$t" "${runs:-?}" "${added:-?}" "$result"
  if [[ $merge -eq 1 ]]; then
    before=$(find "fuzz/corpus/$t" -type f | wc -l)
    "build/fuzz/fuzz/fuzz_$t" -merge=1 "fuzz/corpus/$t" "$dir/corpus" >"$dir/merge.log" 2>&1
    after=$(find "fuzz/corpus/$t" -type f | wc -l)
    echo "  merged $((after - before)) inputs into fuzz/corpus/$t"
  fi
done
exit $failed
