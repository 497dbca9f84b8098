#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The designer's first paint against a minimal Qt Widgets window's, in turn
# on one fresh X server (Xvfb), each timed by velqua-first-paint from the
# program's start to its first pixels on the screen. Prints both medians and
# the goal line run-bench.sh gathers.
set -euo pipefail
build=${1:-build}
runs=${2:-9}
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "first-paint: xvfb-run is missing; not measured" >&2
  exit 0
fi
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x900x24 -br" bash -c '
  set -euo pipefail
  build=$1 runs=$2
  ours=() theirs=()
  for ((i = 0; i < runs; ++i)); do
    ours+=("$("$build"/bench/velqua-first-paint "$build"/app/velqua-signature)")
    theirs+=("$("$build"/bench/velqua-first-paint "$build"/bench/velqua-minimal-window)")
  done
  median() { printf "%s\n" "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
  a=$(median "${ours[@]}") b=$(median "${theirs[@]}")
  echo "first paint: ours ${ours[*]} ms; minimal Qt window ${theirs[*]} ms"
  awk -v a="$a" -v b="$b" "BEGIN {
    printf \"goal|%-58s|%9.2f %-2s|%9.2f %-2s|%7.3f|%6.2f|%s\n\", \"first paint, vs a minimal Qt Widgets window\",
           a, \"ms\", b, \"ms\", a / b, 1.3, a / b <= 1.3 ? \"met\" : \"NOT MET\" }"
' first-paint "$build" "$runs"
