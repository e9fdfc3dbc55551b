#!/usr/bin/env bash
# Runs every benchmark of a build configured with LEXIRO_BENCH; each prints its own figures.
set -euo pipefail
build="${1:-build}"
bench_bin="$build/bench/bin"
echo "== lochelper-cli throughput"
./bench/cli_throughput.sh "$build"
echo "== helper window"
"$bench_bin/window_bench"
echo "== dictionary"
"$bench_bin/dictionary_bench"
echo "== dictedit"
"$bench_bin/dictedit_bench"
echo "== check of a translation"
"$bench_bin/check_bench"
echo "== dictionary import and export"
./bench/exchange_throughput.sh "$build"
