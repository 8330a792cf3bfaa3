#!/usr/bin/env bash
# Set-up, build, and the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --preset default
if [ -x fuzz/run.sh ]; then
  # Each fuzz target runs for a bounded time over its seed corpus.
  fuzz/run.sh "${EST024_FUZZ_SECONDS:-20}"
fi
