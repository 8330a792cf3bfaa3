#!/usr/bin/env bash
# The classifier of sanitizer failures against recorded outputs: which
# failures the sanitizer lane retries (a sanitizer's own crash) and which
# fail it at once (everything else).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
classify="$here/classify.sh"
recorded="$here/recorded"
failed=0

expect() {  # expect CLASS FILE
  local got
  got=$("$classify" "$recorded/$2")
  case "$1:$got" in
    sanitizer:sanitizer:*|finding:finding) ;;
    *) echo "FAIL: $2 is '$got', expected $1"; failed=1 ;;
  esac
}

expect sanitizer lsan-tracer-crash.txt
expect sanitizer lsan-fatal-error.txt
expect sanitizer deadly-signal-in-runtime.txt
expect finding deadly-signal-in-our-code.txt
expect finding deadly-signal-in-an-interceptor.txt
expect finding heap-use-after-free.txt
expect finding leak-and-tracer-crash.txt
expect finding undefined-behaviour.txt
expect finding failed-test-and-tracer-crash.txt
expect finding timeout.txt

# One test's output taken out of ctest's log, as the lane reads it.
extracted=$(mktemp)
trap 'rm -f "$extracted"' EXIT
"$classify" --extract "$recorded/LastTest.log" OdbcDataSets.SummaryRunsAfterTheMainDataSet >"$extracted"
if [ "$(head -1 "$extracted")" != "[ RUN      ] OdbcDataSets.SummaryRunsAfterTheMainDataSet" ] \
   || [ "$(tail -1 "$extracted")" != "==28813==LeakSanitizer has encountered a fatal error." ]; then
  echo "FAIL: the test's output was not taken whole out of the log:"; cat "$extracted"; failed=1
fi
got=$("$classify" "$extracted")
[ "${got%%:*}" = sanitizer ] || { echo "FAIL: the extracted output is '$got'"; failed=1; }
"$classify" --extract "$recorded/LastTest.log" Csv.PrintsDatesNumbersNullsAndQuotedTextAsTheToolPromises >"$extracted"
[ "$(wc -l <"$extracted")" -eq 2 ] || { echo "FAIL: another test's output leaked in:"; cat "$extracted"; failed=1; }

[ "$failed" = 0 ] && echo "every recorded output classified as expected"
exit "$failed"
