#!/usr/bin/env bash
# Tells a failure of a sanitizer itself from a finding in a test's output.
#
#   tests/sanitizers/classify.sh OUTPUT-FILE
#     prints "sanitizer: <what crashed>" and exits 0 when the test failed
#     only because a sanitizer's own run time crashed; prints "finding" and
#     exits 1 for every other failure.
#   tests/sanitizers/classify.sh --extract LastTest.log TEST-NAME
#     prints the output ctest recorded for one test.
#
# A sanitizer's own crash is LeakSanitizer's tracer dying ("Tracer caught
# signal"), LeakSanitizer giving up ("LeakSanitizer has encountered a fatal
# error"), or a deadly signal whose innermost frame lies in the sanitizer run
# time's own code (__sanitizer::, __asan::, __lsan::, __ubsan::,
# __interception::), not in ours and not in an interceptor called by ours.
# Nothing counts as the sanitizer's alone when the output also holds a
# finding (an AddressSanitizer or UndefinedBehaviorSanitizer report on our
# code, a leak report) or a failed test body: those always fail the run.
set -uo pipefail

if [ "${1:-}" = --extract ]; then
  log=$2 name=$3
  awk -v name="$name" '
    $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, "Test: ") + 6) == name { inside = 1; next }
    inside && /^<end of output>$/ { exit }
    inside && started { print }
    inside && /^-+$/ && !started { started = 1 }
  ' "$log"
  exit 0
fi

output=$1
say() { echo "$1"; [ "$1" = finding ] && exit 1; exit 0; }

# A failed test body is a finding whatever else happened.
grep -q '^\[  FAILED  \]' "$output" && say finding
# Reports of the sanitizers on the program's own work.
grep -qE 'ERROR: LeakSanitizer: detected memory leaks|runtime error:|ERROR: UndefinedBehaviorSanitizer' "$output" \
  && say finding

# The innermost frame of the first deadly-signal report, if there is one.
runtime_frame=$(awk '
  /:DEADLYSIGNAL$/ { deadly = 1 }
  deadly && /^ *#0 / { print; exit }
' "$output")
if grep -q ':DEADLYSIGNAL$' "$output"; then
  if echo "$runtime_frame" | grep -qE ' in (__sanitizer|__asan|__lsan|__ubsan|__interception)::'; then
    say "sanitizer: deadly signal inside the sanitizer run time (${runtime_frame#*in })"
  fi
  say finding
fi
# Any other AddressSanitizer report is about the program.
grep -q 'ERROR: AddressSanitizer' "$output" && say finding

if grep -q 'Tracer caught signal' "$output"; then
  say "sanitizer: LeakSanitizer's tracer crashed ($(grep -m1 -o 'Tracer caught signal [0-9]*' "$output"))"
fi
if grep -q 'LeakSanitizer has encountered a fatal error' "$output"; then
  say "sanitizer: LeakSanitizer encountered a fatal error"
fi
say finding
