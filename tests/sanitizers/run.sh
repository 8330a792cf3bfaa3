#!/usr/bin/env bash
# The sanitizer lane: the whole project and its test suite built with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (the CMake
# preset "sanitize": Debug, EST024_SANITIZE, into build-sanitize, benchmarks
# off), then every test run under them. Any report fails the lane; a test
# that failed only because a sanitizer itself crashed runs once more (see
# classify.sh). See docs/RELIABILITY.md for the options and the suppressions.
#
# Usage: tests/sanitizers/run.sh [ctest arguments...]
#   EST024_JOBS  parallel compile jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/../.."
here="$PWD/tests/sanitizers"

# Set before the build as well: the test programs already run when they are
# built, to list their tests.
export QT_QPA_PLATFORM=offscreen
# halt_on_error: the first error ends the program (and fails its test).
# detect_leaks: LeakSanitizer at exit; its suppressions cover only the
# one-time allocations of Qt's and the system's libraries (lsan.supp).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/ubsan.supp"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "${EST024_JOBS:-$(nproc)}"
# The slowest test takes about 3 s under the sanitizers: a hang fails after 120 s.
if ctest --preset sanitize --timeout 120 "$@"; then
  exit 0
fi

# A test that failed only because a sanitizer's own run time crashed (on a
# loaded machine LeakSanitizer's tracer sometimes does) runs once more, and
# the lane says so; any other failure fails the lane at once (classify.sh).
temporary=build-sanitize/Testing/Temporary
[ -s "$temporary/LastTestsFailed.log" ] || exit 1
retry=() findings=()
while IFS= read -r line; do
  name=${line#*:}
  output=$(mktemp)
  "$here/classify.sh" --extract "$temporary/LastTest.log" "$name" >"$output"
  if verdict=$("$here/classify.sh" "$output"); then
    echo "sanitizer lane: $name failed by a crash of the sanitizer itself (${verdict#sanitizer: }); running it again"
    retry+=("$name")
  else
    findings+=("$name")
  fi
  rm -f "$output"
done <"$temporary/LastTestsFailed.log"
if ((${#findings[@]})); then
  echo "sanitizer lane: failed: ${findings[*]}"
  exit 1
fi
# The test names as one anchored regular expression, their special characters escaped.
pattern="^($(printf '%s\n' "${retry[@]}" | sed 's/[][\\.*^$+?(){}|]/\\&/g' | paste -sd'|'))\$"
ctest --preset sanitize --timeout 120 -R "$pattern"
echo "sanitizer lane: passed after running again: ${retry[*]}"
