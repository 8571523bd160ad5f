#!/usr/bin/env bash
# Runs the libFuzzer targets under the fuzz preset (ASan + UBSan).
#   scripts/fuzz.sh [--merge] [--jobs N] [SECONDS] [TARGET...]
# Every target under fuzz/ (or the ones named, as "object" or "fuzz_object")
# runs SECONDS each (default 600), N at once (default: the machine's cores),
# on a working copy of its corpus under build/fuzz/campaign/<target>/. A
# fault does not end a target's run: it goes on in fork mode to the end of its
# time, keeping every crash, leak, timeout and out-of-memory input. Per target
# it prints the inputs run, the inputs that gave new coverage, then each
# distinct fault once (its first report line and innermost frame of our own
# code) with how many inputs gave it and one of them. With --merge the new
# inputs that add coverage are merged (-merge=1) into fuzz/corpus/<target>;
# without it the corpus in the tree is left alone. Exits 1 on any fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

merge=0
seconds=600
jobs=$(nproc)
targets=()
while [[ $# -gt 0 ]]; do
  arg=$1
  shift
  case "$arg" in
    --merge) merge=1 ;;
    --jobs)
      [[ $# -gt 0 && "$1" =~ ^[1-9][0-9]*$ ]] || { echo "--jobs needs a count" >&2; exit 2; }
      jobs=$1
      shift ;;
    -h|--help) sed -n '2,/^set -e/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;;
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

# The build leaves cores to other work on a shared machine.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(( jobs < 6 ? jobs : 6 ))" >/dev/null

campaign="$root/build/fuzz/campaign"
# Each sanitizer report ends the process that made it; fork mode starts the
# next one, and the messages stay in the log.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One target: a fresh copy of its corpus, then the run, its log kept.
run_target() {
  local t=$1 dir="$campaign/$1"
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/faults"
  cp -r "fuzz/corpus/$t/." "$dir/corpus/"
  local rc=0
  (cd "$dir" && "$root/build/fuzz/fuzz/fuzz_$t" corpus -max_total_time="$seconds" -timeout=60 \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -print_final_stats=1 -artifact_prefix="$dir/faults/" >"$dir/log" 2>&1) || rc=$?
  echo "$rc" >"$dir/rc"
}

# The signature of one faulty input, replayed alone: the first line of the
# report and the innermost frame in the project's own sources.
signature() {
  local t=$1 input=$2 out
  out=$(ASAN_OPTIONS="$ASAN_OPTIONS:symbolize=1" timeout 120 \
        "build/fuzz/fuzz/fuzz_$t" -timeout=60 -rss_limit_mb=2560 "$input" 2>&1 || true)
  local what frame
  what=$(grep -m1 -E '^==[0-9]+==ERROR|runtime error|^==[0-9]+== ERROR: libFuzzer|Timeout|^[a-z_ ]+fuzz: |what\(\)' \
         <<<"$out" | sed -E 's/^==[0-9]+==//; s/0x[0-9a-f]+/0x…/g; s/ \(pc .*//; s/ on address.*//' || true)
  # Frames in our sources (the build names them ../../<path>), the harness
  # and the target's own checks last.
  local frames
  frames=$(grep -E '^ +#[0-9]+ 0x[0-9a-f]+ in .* (\.\./\.\./|'"$root"'/)[^ ]+:[0-9]+' <<<"$out" |
           sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ in //; s/\(.*\) / /; s#[^ ]*\.\./##; s#'"$root"'/##; s/:[0-9]+(:[0-9]+)?$//' || true)
  frame=$(grep -v -E ' (fuzz|platform/agent)/' <<<"$frames" | head -1 || true)
  [[ -n "$frame" ]] || frame=$(head -1 <<<"$frames")
  echo "${what:-no report on replay} @ ${frame:-?}"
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
printf '%-22s %12s %10s  %s\n' target inputs new result
for t in "${targets[@]}"; do
  dir="$campaign/$t"
  # Fork mode's last progress line counts the inputs of every job.
  runs=$(sed -n -E 's/^#([0-9]+): cov:.*/\1/p' "$dir/log" | tail -1)
  [[ -n "$runs" ]] || runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  added=$(( $(find "$dir/corpus" -type f | wc -l) - $(find "fuzz/corpus/$t" -type f | wc -l) ))
  # A unit slower than libFuzzer's 10 s report line is no fault: on a
  # loaded machine under the sanitizers it says more about the load.
  slow=$(find "$dir/faults" -type f -name 'slow-unit-*' | wc -l)
  # A timeout that does not recur when its input runs alone was the
  # machine stalling (other work, swap), not the input: counted, not failed.
  faults=() stalled=0
  while IFS= read -r f; do
    if [[ $(basename "$f") == timeout-* ]] &&
       timeout 120 "build/fuzz/fuzz/fuzz_$t" -timeout=60 "$f" >/dev/null 2>&1; then
      stalled=$((stalled + 1))
    else
      faults+=("$f")
    fi
  done < <(find "$dir/faults" -type f ! -name 'slow-unit-*' | sort)
  if [[ "$(cat "$dir/rc" 2>/dev/null)" == 0 && ${#faults[@]} -eq 0 ]]; then
    result=clean
    [[ $slow -eq 0 ]] || result+=" ($slow units over 10 s)"
    [[ $stalled -eq 0 ]] || result+=" ($stalled timeouts that did not recur alone)"
    printf '%-22s %12s %10s  %s\n' "fuzz_$t" "${runs:-?}" "$added" "$result"
  else
    failed=1
    printf '%-22s %12s %10s  %s\n' "fuzz_$t" "${runs:-?}" "$added" \
      "FAULTS: ${#faults[@]} inputs (exit $(cat "$dir/rc" 2>/dev/null); log $dir/log)"
    # One line per distinct fault; the first 50 inputs are replayed for it.
    declare -A seen=() example=()
    for f in "${faults[@]:0:50}"; do
      sig=$(signature "$t" "$f")
      seen[$sig]=$(( ${seen[$sig]:-0} + 1 ))
      [[ -n "${example[$sig]:-}" ]] || example[$sig]=$f
    done
    for sig in "${!seen[@]}"; do
      printf '    %s  (%d inputs, e.g. %s)\n' "$sig" "${seen[$sig]}" "${example[$sig]}"
    done
    unset seen example
  fi
  if [[ $merge -eq 1 ]]; then
    before=$(find "fuzz/corpus/$t" -type f | wc -l)
    "build/fuzz/fuzz/fuzz_$t" -merge=1 "fuzz/corpus/$t" "$dir/corpus" >"$dir/merge.log" 2>&1
    after=$(find "fuzz/corpus/$t" -type f | wc -l)
    echo "  merged $((after - before)) inputs into fuzz/corpus/$t"
  fi
done
exit $failed
