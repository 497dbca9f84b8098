#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up what building, running and testing need, then fetches the six
# calligraphy fonts (scripts/fetch-fonts.sh). `install-deps.sh image` adds
# what building the container image needs (make image).
#
# On Debian and its derivatives (dpkg-query and apt-get present) the missing
# Debian packages are installed, which needs root. Elsewhere nothing is
# installed: the script checks that the tools and libraries are there, says
# what is missing, and carries on when nothing is. VELQUA_NO_INSTALL=1 skips
# the check and any installing, for those who set up the machine their own way.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang clang-14 libclang-rt-14-dev make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libdeflate-dev libturbojpeg0-dev libgif-dev libimagequant-dev libfontconfig-dev
  googletest libgtest-dev libbenchmark-dev
  librsvg2-dev libcairo2-dev librsvg2-bin poppler-utils libqpdf-dev qpdf libpoppler-qt6-dev libxml2-utils pngcheck woff-tools fonts-lxgw-wenkai fonts-noto-cjk
  xvfb xauth libx11-dev imagemagick pango1.0-tools npm ca-certificates clang-format-14
  scdoc groff-base bash-completion desktop-file-utils appstream lintian dpkg-dev file
  libmicrohttpd-dev wrk hey haproxy python3-yaml
  chromium chromium-driver python3-selenium
)
# The container image: a root file system from Debian's archive, made an image.
if [[ "${1:-}" == image ]]; then
  packages+=(mmdebstrap podman uidmap)
fi
# On x86-64 the pixel tests run again on older processors that QEMU emulates,
# where Qt and the codec libraries take other code paths.
if [[ $(uname -m) == x86_64 ]]; then
  packages+=(qemu-user)
fi

# What the build and the tests run and link, checked where Debian's package
# database cannot be asked.
commands=(cmake ninja c++ pkg-config rsvg-convert qpdf npm woff2sfnt scdoc groff
          desktop-file-validate appstreamcli chromium chromedriver)
modules=(Qt6Widgets Qt6Test libdeflate fontconfig libturbojpeg imagequant libqpdf poppler-qt6 gtest benchmark libmicrohttpd)

install_on_debian() {
  local missing=() installed
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
                sed -n 's/ install ok installed$//p' || true)
  missing=($(printf '%s\n' "${packages[@]}" | grep -vxF -f <(echo "$installed") || true))
  # npm may come with the machine's own Node.js rather than Debian's package.
  if command -v npm >/dev/null 2>&1; then
    missing=("${missing[@]/npm/}")
  fi
  missing=($(printf '%s\n' "${missing[@]}" | sed '/^$/d'))
  ((${#missing[@]})) || return 0

  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: these Debian packages are missing; run as root or install them:" \
         "${missing[*]}" >&2
    exit 1
  fi
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

check_elsewhere() {
  local missing=() c m
  for c in "${commands[@]}"; do
    command -v "$c" >/dev/null 2>&1 || missing+=("the command $c")
  done
  if command -v pkg-config >/dev/null 2>&1; then
    for m in "${modules[@]}"; do
      pkg-config --exists "$m" || missing+=("the library $m (pkg-config)")
    done
  fi
  [[ -f /usr/share/bash-completion/bash_completion ]] || missing+=("bash-completion")
  ((${#missing[@]})) || return 0

  echo "install-deps: not a Debian-like system, so nothing is installed; missing:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "install-deps: install them with the system's package manager (giflib is needed" \
       "too), or set VELQUA_NO_INSTALL=1 to build without this check." >&2
  exit 1
}

if [[ "${VELQUA_NO_INSTALL:-}" != 1 ]]; then
  if command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
    install_on_debian
  else
    check_elsewhere
  fi
fi

# The page's browser tests inject axe-core, pinned in tests/web/package-lock.json
# with the registry's integrity record, which npm ci checks.
install_page_test_tools() {
  local dest=.cache/page-tests
  if [[ -f $dest/node_modules/axe-core/axe.min.js ]] &&
     cmp -s tests/web/package-lock.json "$dest/package-lock.json"; then
    return 0
  fi
  mkdir -p "$dest"
  cp tests/web/package.json tests/web/package-lock.json "$dest/"
  (cd "$dest" && npm ci --ignore-scripts --no-audit --no-fund --silent)
}

scripts/fetch-fonts.sh
install_page_test_tools
