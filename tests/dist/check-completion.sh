#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-completion.sh VELQUA_SIGN COMPLETION_SCRIPT
# Drives the bash completion as bash does on Tab, over a table of command
# lines, then holds its name lists against the program: the styles, colour
# styles and sizes equal --list-styles, --list-colors and --list-sizes, every
# colour style and size it offers is accepted, and none is left out; every
# option of --help is offered.
set -uo pipefail
program=$1
export LC_ALL=C.UTF-8
source /usr/share/bash-completion/bash_completion
source "$2"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/docs" "$work/dark"
touch "$work/data.txt"
cd "$work" || exit 1

# complete LINE: what Tab offers at the end of "velqua-sign LINE", one a line, sorted.
complete_line() {
  COMP_LINE="velqua-sign $1"
  COMP_POINT=${#COMP_LINE}
  # Bash breaks words at "=" as well as at blanks.
  read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
  [[ "$COMP_LINE" == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _velqua_sign velqua-sign "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort
}

status=0
expect() { # LINE EXPECTED: the completions, joined by spaces
  local got
  got=$(complete_line "$1" | paste -sd' ')
  if [[ "$got" != "$2" ]]; then
    echo "velqua-sign $1<Tab>: expected '$2', got '$got'"; status=1
  fi
}

# Command line                  Completions
expect '--s'                    '--seal-cut --seal-only --seal-side --sign-pdf --sign-url --size --skip-existing --stamp --strict --style'
expect '--li'                   '--list-colors --list-sizes --list-styles'
expect '--o'                    '--output --output-dir --overwrite'
expect '--style 草'             '草书签'
expect '--text 张三 --color 白' '白底黑字'
expect '--size l'               'large'
expect '--size=l'               'large'
expect '--format '              'bmp gif jpg pdf png svg'
expect '--output d'             'dark data.txt docs'
expect '--output-dir d'         'dark docs'
expect '--batch d'              'dark data.txt docs'
expect '--text '                ''
expect '--ink '                 'blue blue-black style vermilion'
expect '--at r'                 'right-bottom right-top'
expect '--sign-pdf d'           'dark docs'
expect '--style 楷'             ''

# The lists against the program.
listed() { "$program" "$1" | cut -d' ' -f2 | sort | paste -sd' '; }
expect '--style ' "$(listed --list-styles)"
expect '--color ' "$(listed --list-colors)"
expect '--size ' "$(listed --list-sizes)"
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  complete_line "$option" | grep -qx -- "$option" || { echo "$option is not completed"; status=1; }
done
# Each offered name draws; the index after the last is refused, so none is missing.
check_catalogue() { # option
  local option=$1 count=0 name small=(--size small)
  # An option is given once; the sizes are drawn at their own size.
  [[ $option == --size ]] && small=()
  while read -r name; do
    "$program" "$option" "$name" "${small[@]}" --output "$work/x.png" >/dev/null 2>&1 ||
      { echo "velqua-sign refuses $option $name"; status=1; }
    count=$((count + 1))
  done < <(complete_line "$option ")
  "$program" "$option" "$count" --output "$work/x.png" >/dev/null 2>&1
  [[ $? -eq 2 ]] || { echo "velqua-sign has more than the $count completed $option values"; status=1; }
}
check_catalogue --color
# Every ink offered draws.
while read -r ink; do
  "$program" --ink "$ink" --size small --output "$work/x.png" >/dev/null 2>&1 ||
    { echo "velqua-sign refuses --ink $ink"; status=1; }
done < <(complete_line "--ink ")
check_catalogue --size
exit $status
