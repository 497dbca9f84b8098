#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the C++ sources are laid out as .clang-format says, with
# clang-format 14 (Debian's clang-format-14): other versions lay some
# constructs out differently. Lists each file that differs and fails;
# --fix rewrites them instead. The *.h.in templates are left alone: their
# @NAME@ fields are not C++ until CMake fills them in.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check-format: $format is missing (Debian package clang-format-14)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o \
                         -path ./.cache -prune -o \
                         \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
if [[ "${1:-}" == --fix ]]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi
differ=()
for file in "${files[@]}"; do
  if ! "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    differ+=("$file")
  fi
done
if ((${#differ[@]})); then
  echo "check-format: ${#differ[@]} files differ from .clang-format" \
       "(scripts/check-format.sh --fix rewrites them):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
