#!/usr/bin/env bash
# Compares the names libhxspatial.so exports with the expected public names
# (one file per area in this folder, one name per line, '#' comments).
set -euo pipefail
lib=$1
dir=$2
expected=$(mktemp)
actual=$(mktemp)
trap 'rm -f "$expected" "$actual"' EXIT
shopt -s nullglob
lists=("$dir"/*.txt)
cat /dev/null "${lists[@]}" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | { grep -v '^$' || true; } | sort -u >"$expected"
nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' |
  { grep -v -E '^(_init|_fini|_edata|_end|__bss_start|__odr_asan\..*)$' || true; } | sort -u >"$actual"
missing=$(comm -23 "$expected" "$actual")
extra=$(comm -13 "$expected" "$actual")
status=0
if [ -n "$missing" ]; then
  echo "public names missing from $lib:"; echo "$missing" | sed 's/^/  /'; status=1
fi
if [ -n "$extra" ]; then
  echo "names exported but not listed as public:"; echo "$extra" | sed 's/^/  /'; status=1
fi
[ $status -eq 0 ] && echo "exports match: $(wc -l <"$actual") public names"
exit $status
