#!/usr/bin/env bash
# Set-up, build, and the whole test suite. Exits non-zero on any failure.
#   1. the normal build and every test (build/)
#   2. every fuzz target for a bounded time over its seed corpus (build-fuzz/)
#   3. the sanitizer lane: the whole suite again under AddressSanitizer,
#      UndefinedBehaviorSanitizer and LeakSanitizer (build-sanitize/)
# Each stage prints how long it took; docs/RELIABILITY.md has the figures.
#   EST024_FUZZ_SECONDS      seconds per fuzz target (default 20)
#   EST024_SANITIZER_LANE=0  leaves the sanitizer lane out (a quick local run)
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
stage_done() {
  echo "== $1: $((SECONDS - stage_start)) s (total $SECONDS s)"
  stage_start=$SECONDS
}

scripts/setup.sh
scripts/build.sh
stage_done "set-up and build"
export QT_QPA_PLATFORM=offscreen
# A test that hangs (a modal window nobody closes) fails after 120 s instead of
# holding CI for ctest's default 25 minutes; the slowest test takes seconds.
ctest --preset default --timeout 120
stage_done "tests"
if [ -x fuzz/run.sh ]; then
  # Each fuzz target runs for a bounded time over its seed corpus.
  fuzz/run.sh "${EST024_FUZZ_SECONDS:-20}"
  stage_done "fuzz targets"
fi
if [ "${EST024_SANITIZER_LANE:-1}" != 0 ]; then
  tests/sanitizers/run.sh
  stage_done "sanitizer lane"
fi
