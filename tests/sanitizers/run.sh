#!/usr/bin/env bash
# The sanitizer lane: the whole project and its test suite built with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (the CMake
# preset "sanitize": Debug, EST024_SANITIZE, into build-sanitize, benchmarks
# off), then every test run under them. Any report fails the lane. See
# docs/RELIABILITY.md for the options and the suppressions.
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
ctest --preset sanitize --timeout 120 "$@"
