#!/usr/bin/env bash
# Runs each libFuzzer harness for a bounded time from its seed corpus in
# tests/data/fuzz, and prints how many inputs it ran. A crash, a sanitizer report,
# a hang or a memory blow-up stops the run with the input saved beside the corpus.
# Usage: run-fuzzers.sh BUILD_DIR SECONDS_PER_HARNESS
set -euo pipefail
build="$1"
seconds="$2"
here="$(cd "$(dirname "$0")/.." && pwd)"

export LSAN_OPTIONS="suppressions=$here/scripts/leak-suppressions.txt"

for name in import check; do
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus" "$build/fuzz-findings/$name"
  cp -n "$here/tests/data/fuzz/$name"/* "$corpus"/
  echo "== $name: $seconds s"
  status=0
  "$build/bin/${name}_fuzzer" "$corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=65536 \
    -artifact_prefix="$build/fuzz-findings/$name/" -print_final_stats=1 \
    >"$build/fuzz-$name.log" 2>&1 || status=$?
  grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY" \
    "$build/fuzz-$name.log" || true
  if [ "$status" -ne 0 ]; then
    echo "$name: failed (exit $status); the input is in $build/fuzz-findings/$name," \
      "the log in $build/fuzz-$name.log" >&2
    exit 1
  fi
done
