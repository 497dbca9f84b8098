#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing need on Debian 12: the Debian
# packages that are missing, then the six calligraphy fonts (scripts/fetch-fonts.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang clang-14 libclang-rt-14-dev make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libdeflate-dev libturbojpeg0-dev libgif-dev libimagequant-dev
  googletest libgtest-dev libbenchmark-dev
  librsvg2-dev libcairo2-dev librsvg2-bin poppler-utils libxml2-utils woff-tools fonts-lxgw-wenkai fonts-noto-cjk
  xvfb xauth imagemagick npm ca-certificates
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# npm may come with the machine's own Node.js rather than Debian's package.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/npm/}")
fi
missing=($(printf '%s\n' "${missing[@]}" | sed '/^$/d'))

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: these Debian packages are missing; run as root or install them: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/fetch-fonts.sh
