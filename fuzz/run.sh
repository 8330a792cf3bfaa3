#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each one for
# a bounded time over its seed corpus. Usage: fuzz/run.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
# The build folder; EST024_FUZZ_BUILD_DIR lets a developer keep a fuzz build of their own.
build="${EST024_FUZZ_BUILD_DIR:-build-fuzz}"
targets=(fuzz_dialect fuzz_lookup fuzz_translation_data fuzz_toolkit_translations fuzz_numedit)

# The seeds of a target: fuzz/corpus/<name>, or fuzz/<name>/corpus for a target
# that lives in its own folder.
seeds_of() {
  if [ -d "fuzz/corpus/$1" ]; then echo "fuzz/corpus/$1"; else echo "fuzz/$1/corpus"; fi
}

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  -DEST024_BUILD_FUZZ=ON -DEST024_BUILD_TESTS=OFF -DEST024_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  # New inputs go to a corpus of the build tree; the seeds in the source tree stay as they are.
  work="$build/corpus/${name}"
  # A crashing input is kept in the build tree, not in the working folder.
  artifacts="$build/artifacts/${name}/"
  mkdir -p "$work" "$artifacts"
  echo "== ${target}: ${seconds} s"
  "$build/bin/${target}" -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "$(seeds_of "$name")"
done
