#!/usr/bin/env bash
# Fuzzes the decoder with libFuzzer (needs clang) for a while.
#   coder/fuzz/run_decoder_fuzz.sh [SECONDS]      default 600
# New inputs go to build/coder-fuzz/coder/fuzz-new; crashes to crash-* files
# in the current folder.  Copy a crash into coder/fuzz/corpus/ to keep it as
# a regression case (the test runner runs every corpus file).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${CODER_FUZZ_BUILD:-$root/build/coder-fuzz}"
seconds="${1:-600}"
cmake -S "${CODER_FUZZ_SOURCE:-$root}" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCODER_FUZZ=ON -DSANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target coder_decoder_fuzz
mkdir -p "$build/coder/fuzz-new"
exec "$build/bin/coder_decoder_fuzz" -max_total_time="$seconds" -timeout=5 -print_final_stats=1 \
  "$build/coder/fuzz-new" "$here/corpus"
