#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each fuzzer of a VELQUA_FUZZ build for a set time, starting from the
# seed corpus here and the inputs earlier runs kept in the build folder, and
# prints how many inputs each ran and what it found. Crashing inputs are left
# in <build>/fuzz-artifacts; copy each into regressions/<target>/ so that the
# tests replay it from then on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-fuzz}" && pwd)
render_seconds=${2:-600}
path_seconds=${3:-60}
request_seconds=${4:-60}

# A small quarantine: the default quarter gigabyte turns nearly every
# allocation into fresh pages and slows the renderer by half; sixteen
# megabytes still outlive everything one input allocates.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=16"
export LSAN_OPTIONS="suppressions=$here/../sanitizers/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

# Names are short: longer texts only slow each render down. Paths may be long.
# Rendering takes a millisecond an input, so it runs a process on every core;
# the path rules are a thousand times quicker and need no help.
declare -A seconds=([render_text]=$render_seconds [export_path]=$path_seconds
                   [request]=$request_seconds)
declare -A max_len=([render_text]=256 [export_path]=4096 [request]=4096)
declare -A workers=([render_text]=$(nproc) [export_path]=1 [request]=1)

status=0
for target in render_text export_path request; do
  corpus="$build/fuzz-corpus/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$corpus" "$build/fuzz-artifacts"
  seeds=("$here/corpus/$target")
  [[ -d "$here/regressions/$target" ]] && seeds+=("$here/regressions/$target")
  echo "== $target: ${seconds[$target]} s"
  result=0
  fork=()
  ((workers[$target] > 1)) && fork=(-fork="${workers[$target]}")
  "$build/tests/fuzz/velqua_fuzz_$target" "${fork[@]}" \
    -max_total_time="${seconds[$target]}" -max_len="${max_len[$target]}" \
    -dict="$here/$target.dict" -artifact_prefix="$build/fuzz-artifacts/$target-" \
    -print_final_stats=1 "$corpus" "${seeds[@]}" \
    >"$log" 2>&1 || result=$?
  # The last progress line counts every input run, by all processes in fork mode.
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  echo "$target: ${runs:-0} inputs run, corpus $(ls "$corpus" | wc -l) files, exit status $result"
  if ((result != 0)); then
    grep -E "^(==[0-9]+==|SUMMARY|[a-z ]+: .*)|artifact_prefix|Test unit written" "$log" | head -20 || true
    status=1
  fi
done
exit $status
