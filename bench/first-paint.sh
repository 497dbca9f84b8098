#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The designer's first paint against a minimal Qt Widgets window's, in turn
# on one fresh X server (Xvfb), each timed by velqua-first-paint from the
# program's start to its first pixels on the screen. A window of the
# designer's controls with nothing of its own drawn (velqua-controls-window)
# is timed in the same turns: the floor for any window with those controls.
# Prints the medians and the lines run-bench.sh gathers.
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
  programs=("$build"/app/velqua-signature "$build"/bench/velqua-minimal-window
            "$build"/bench/velqua-controls-window)
  times=("" "" "")
  # One start of each, not counted, reads the programs into the page cache:
  # the figures are of a warm start, as after any earlier start.
  for program in "${programs[@]}"; do
    "$build"/bench/velqua-first-paint "$program" >/dev/null
  done
  for ((i = 0; i < runs; ++i)); do
    for p in 0 1 2; do
      times[p]+=" $("$build"/bench/velqua-first-paint "${programs[p]}")"
    done
  done
  median() { printf "%s\n" $1 | sort -n | sed -n "$((($(wc -w <<<"$1") + 1) / 2))p"; }
  ours=$(median "${times[0]}") minimal=$(median "${times[1]}") controls=$(median "${times[2]}")
  echo "first paint: ours${times[0]} ms; minimal Qt window${times[1]} ms;" \
       "window of the same controls${times[2]} ms"
  line() {
    awk -v what="$1" -v a="$2" -v b="$3" -v limit="$4" "BEGIN {
      reference = limit == \"-\"
      printf \"goal|%-58s|%9.2f %-2s|%9.2f %-2s|%7.3f|%6s|%s\n\", what, a, \"ms\", b, \"ms\", a / b,
             reference ? \"-\" : sprintf(\"%.2f\", limit),
             reference ? \"reference\" : a / b <= limit ? \"met\" : \"NOT MET\" }"
  }
  line "first paint, vs a minimal Qt Widgets window" "$ours" "$minimal" 1.3
  line "floor: window of the same controls, vs the minimal one" "$controls" "$minimal" -
  line "first paint, vs the window of the same controls" "$ours" "$controls" -
' first-paint "$build" "$runs"
