#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each one for
# a bounded time over its seed corpus. Usage: fuzz/run.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
targets=(fuzz_dialect)

cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  -DEST024_BUILD_FUZZ=ON -DEST024_BUILD_TESTS=OFF -DEST024_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]}"

for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  # New inputs go to a corpus of the build tree; the seeds in the source tree stay as they are.
  work="build-fuzz/corpus/${name}"
  mkdir -p "$work"
  echo "== ${target}: ${seconds} s"
  "build-fuzz/bin/${target}" -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "$work" "fuzz/corpus/${name}"
done
