#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark of a build folder and prints their tables, then the
# goals of all of them in one table: each goal beside our figure, the peer's,
# their ratio and whether it is met.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
goals=$(mktemp)
out=$(mktemp)
trap 'rm -f "$goals" "$out"' EXIT
for bench in "$build"/bench/velqua_bench_*; do
  [[ -f "$bench" && -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_counters_tabular=true 2>/dev/null >"$out"
  grep -v '^goal|' "$out" || true
  grep '^goal|' "$out" >>"$goals" || true
done
echo "== first paint"
"$(dirname "$0")"/first-paint.sh "$build" 2>/dev/null >"$out" || echo "not measured" >"$out"
grep -v '^goal|' "$out" || true
grep '^goal|' "$out" >>"$goals" || true
echo "== render service"
"$(dirname "$0")"/server-bench.sh "$build" 2>/dev/null >"$out" || echo "not measured" >"$out"
grep -v '^goal|' "$out" || true
grep '^goal|' "$out" >>"$goals" || true
echo "== installed size"
"$(dirname "$0")"/installed-size.sh "$build" 2>/dev/null >"$out" || echo "not measured" >"$out"
grep -v '^goal|' "$out" || true
grep '^goal|' "$out" >>"$goals" || true
echo "== goals"
sed 's/^goal|//' "$goals" | awk 'NR == 1 || !/^goal +\|/' | tr '|' '\t' |
  column -t -s $'\t' -o ' | '
