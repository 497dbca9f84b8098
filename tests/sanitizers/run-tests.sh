#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run-tests.sh [BUILD [JOBS [TESTS [SKIPPED]]]]: runs the test suite of an
# instrumented build (VELQUA_SANITIZE=ON or VELQUA_TSAN=ON), JOBS tests at a
# time; only the tests whose names match the regular expression TESTS when it
# is given, and none that match SKIPPED.
# Every report goes to a log file as well as failing the process that made it,
# so that a report from a child process whose exit status a test ignores
# still fails the run.
set -euo pipefail
build=${1:-build-asan}
jobs=${2:-1}
tests=${3:-}
skipped=${4:-}
logs="$build/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)

# Leaks are checked at every exit; allocation mismatches and stack returns too.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_invalid_pointer_pairs=0:halt_on_error=1:log_path=$logs/asan"
# Allocations inside libraries that are not ours, which the leak checker cannot
# follow, are listed in the suppressions beside this script.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/tsan-suppressions.txt:halt_on_error=1:second_deadlock_stack=1:log_path=$logs/tsan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan"
# A ThreadSanitizer build leaves Qt's pool threads out of the checks in every
# program its tests start (QtPoolThreads.cpp). GLib's slice allocator passes
# blocks between threads under locks ThreadSanitizer cannot see: GLib then
# allocates with malloc instead, which it follows.
qt_pool="$build/libvelqua-tsan-qt-pool.so"
if [[ -f "$qt_pool" ]]; then
  export LD_PRELOAD="$(cd "$(dirname "$qt_pool")" && pwd)/${qt_pool##*/}${LD_PRELOAD:+:$LD_PRELOAD}"
  export G_SLICE=always-malloc
fi
export QT_QPA_PLATFORM=offscreen

status=0
ctest --test-dir "$build" --output-on-failure --timeout 1500 -j"$jobs" ${tests:+-R "$tests"} \
  ${skipped:+-E "$skipped"} ||
  status=$?

reports=$(find "$logs" -type f | sort)
if [[ -n "$reports" ]]; then
  echo "test-sanitize: the sanitizers reported:" >&2
  for report in $reports; do
    echo "== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
exit $status
