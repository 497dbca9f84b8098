#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fetches the catalogue fonts named in res/fonts/fonts.lock by pinned version,
# checks each TrueType file against its pinned SHA-256 and leaves the files and
# their licences in the font directory (default .cache/fonts). Fonts already
# present with the right checksum are kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/.cache/fonts}
lock=$root/res/fonts/fonts.lock
mkdir -p "$dest/licenses"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checksum_ok() { [[ -f "$1" ]] && [[ $(sha256sum "$1" | cut -d' ' -f1) == "$2" ]]; }

fetch_npm() { # package version -> unpacked folder
  local pkg=$1 version=$2 dir=$work/${1//\//_}
  mkdir -p "$dir"
  (cd "$dir" && npm pack --silent "$pkg@$version" >/dev/null && tar xzf ./*.tgz)
  echo "$dir"
}

copy_licence() { # unpacked folder, font file name
  local dir=$1 name=${2%.ttf}
  for f in LICENSE_FONT LICENSE; do
    if [[ -f "$dir/package/$f" ]] && grep -q 'Open Font License' "$dir/package/$f"; then
      cp "$dir/package/$f" "$dest/licenses/$name-OFL.txt"
      return
    fi
  done
  cp "$root/res/fonts/$name-OFL.txt" "$dest/licenses/$name-OFL.txt"
}

while read -r index file source pkg version member sum; do
  [[ -z "$index" || "$index" == \#* ]] && continue
  target=$dest/$file
  if checksum_ok "$target" "$sum" && [[ -f "$dest/licenses/${file%.ttf}-OFL.txt" ]]; then
    continue
  fi
  echo "fetch-fonts: $file from $pkg $version"
  case $source in
    npm)
      dir=$(fetch_npm "$pkg" "$version")
      cp "$dir/$member" "$target.part"
      copy_licence "$dir" "$file" ;;
    npm-woff)
      dir=$(fetch_npm "$pkg" "$version")
      woff2sfnt "$dir/$member" > "$target.part" 2>/dev/null
      copy_licence "$dir" "$file" ;;
    deb)
      installed=$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null || true)
      if [[ "$installed" != "$version" ]]; then
        echo "fetch-fonts: $pkg $version is needed, found '${installed:-none}'" >&2
        exit 1
      fi
      cp "$member" "$target.part"
      cp "/usr/share/doc/$pkg/copyright" "$dest/licenses/${file%.ttf}-OFL.txt" ;;
    *) echo "fetch-fonts: unknown source '$source' for $file" >&2; exit 1 ;;
  esac
  got=$(sha256sum "$target.part" | cut -d' ' -f1)
  if [[ "$got" != "$sum" ]]; then
    rm -f "$target.part"
    echo "fetch-fonts: checksum mismatch for $file ($pkg $version): expected $sum, got $got" >&2
    exit 1
  fi
  mv "$target.part" "$target"
done < "$lock"
