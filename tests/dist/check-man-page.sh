#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-man-page.sh PROGRAM PAGE.1.gz [SECTION...]
# The manual page formats without a warning, has the sections a reader looks
# for, and documents every long option that --help prints as an entry of its
# own, so an option added to the program without documentation fails here.
set -euo pipefail
program=$1 page=$2
shift 2
sections=("$@")
if ((${#sections[@]} == 0)); then
  sections=(NAME SYNOPSIS DESCRIPTION OPTIONS 'EXPORT RULES' 'EXIT STATUS' EXAMPLES)
fi

warnings=$(zcat "$page" | groff -k -man -Tutf8 -ww -z 2>&1)
if [[ -n "$warnings" ]]; then
  echo "groff warns about $page:"; echo "$warnings"; exit 1
fi
text=$(zcat "$page" | groff -k -man -Tutf8 -P-cbou 2>/dev/null)

status=0
for section in "${sections[@]}"; do
  grep -qx "$section" <<<"$text" || { echo "no section $section"; status=1; }
done

options=$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[[ -n "$options" ]] || { echo "--help printed no options"; exit 1; }
for option in $options; do
  # An entry starts a line at the page's indent, possibly after its short form.
  grep -qE -- "^ {7}(-[a-zA-Z], )?$option( |,|\$)" <<<"$text" ||
    { echo "$option is printed by --help but has no entry in the manual page"; status=1; }
done
exit $status
