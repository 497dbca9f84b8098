#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# installed-size.sh [BUILD]: the size of what `cmake --install` puts on a
# machine, against the same for VELQUA_BASELINE_BUILD, a build folder of the
# program before its fonts and paintings were stored once. Prints both and the
# goal line run-bench.sh gathers.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
installed_mb() {
  cmake --install "$1" --prefix "$work/$2" >/dev/null
  du -sk "$work/$2" | awk '{ printf "%.2f", $1 / 1024 }'
}
ours=$(installed_mb "$build" ours)
echo "installed: $ours MB"
[[ -n "${VELQUA_BASELINE_BUILD:-}" ]] || exit 0
before=$(installed_mb "$VELQUA_BASELINE_BUILD" before)
echo "installed before: $before MB"
awk -v a="$ours" -v b="$before" 'BEGIN {
  printf "goal|%-58s|%9.2f %-2s|%9.2f %-2s|%7.3f|%6.2f|%s\n", "installed size of the package, vs before",
         a, "MB", b, "MB", a / b, 0.6, a / b <= 0.6 ? "met" : "NOT MET" }'
