#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-package.sh BUILD_DIR
# Builds the Debian package as make package does, into a folder of its own,
# checks what it holds and what it declares, and runs lintian on it: an error
# or a warning fails.
set -euo pipefail
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
debs=("$work"/velqua-signature_*.deb)
deb=${debs[0]}
[[ ${#debs[@]} -eq 1 && -f "$deb" ]] || { echo "expected one package in $work"; exit 1; }

status=0
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
for file in \
  /usr/bin/velqua-signature \
  /usr/bin/velqua-sign \
  /usr/bin/velqua-server \
  /usr/share/applications/com.velqua.SignatureDesign.desktop \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/com.velqua.SignatureDesign.png \
  /usr/share/metainfo/com.velqua.SignatureDesign.metainfo.xml \
  /usr/share/man/man1/velqua-sign.1.gz \
  /usr/share/man/man1/velqua-server.1.gz \
  /usr/share/man/man1/velqua-signature.1.gz \
  /usr/share/bash-completion/completions/velqua-sign \
  /usr/share/doc/velqua-signature/copyright \
  /usr/share/doc/velqua-signature/changelog.gz; do
  grep -qxF "$file" "$work/files" || { echo "the package lacks $file"; status=1; }
done
# The fonts and paintings live once, in the programs' private library.
data=$(grep -c '^/usr/lib/[^/]*/velqua-signature/libvelqua_data\.so$' "$work/files" || true)
[[ $data -eq 1 ]] || { echo "the package holds $data libraries of fonts and paintings, not 1"; status=1; }
for module in placing rendering; do
  grep -q "^/usr/lib/[^/]*/velqua-signature/libvelqua-pdf-$module\\.so\$" "$work/files" ||
    { echo "the package lacks the PDF $module module beside the library of fonts"; status=1; }
done
licences=$(grep -c '^/usr/share/velqua-signature/font-licenses/.*-OFL\.txt$' "$work/files" || true)
[[ $licences -eq 6 ]] || { echo "the package holds $licences font licences, not 6"; status=1; }
# Nothing of the build's own: no tests, benchmarks, headers or static libraries.
if grep -E '\.(a|h)$|Test$|bench' "$work/files"; then
  echo "the package holds files of the build"; status=1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == velqua-signature ]] || { echo "Package: $(field Package)"; status=1; }
[[ $(field Section) == graphics ]] || { echo "Section: $(field Section)"; status=1; }
# cairo and librsvg are loaded at run time: named by hand, not found by dpkg-shlibdeps.
for library in libqt6core6 libqt6gui6 libqt6widgets6 libturbojpeg0 libgif7 libimagequant0 \
               libcairo2 librsvg2-2 libmicrohttpd12 libqpdf29 libpoppler-qt6-3; do
  [[ $(field Depends) == *"$library "* ]] ||
    { echo "Depends lacks $library: $(field Depends)"; status=1; }
done
# Qt's dialogs in Chinese.
[[ $(field Depends) =~ (^|, )qt6-translations-l10n(,|$) ]] ||
  { echo "Depends lacks qt6-translations-l10n: $(field Depends)"; status=1; }
changelog=$(dpkg-deb --fsys-tarfile "$deb" |
  tar -xOf - ./usr/share/doc/velqua-signature/changelog.gz | gzip -dc | head -1)
[[ $changelog == "velqua-signature ($(field Version))"* ]] ||
  { echo "the changelog's last entry is not version $(field Version): $changelog"; status=1; }

# Unpacked anywhere, the programs find their library from where they are.
dpkg-deb -x "$deb" "$work/root"
QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/velqua-sign" --text 王玥 --style 1 \
  --output "$work/unpacked.png" >/dev/null 2>&1 && [[ -s "$work/unpacked.png" ]] ||
  { echo "velqua-sign from the unpacked package drew nothing"; status=1; }

# Running as root (CI) draws a notice of its own, which is no finding.
if ! report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1); then
  echo "lintian reports errors or warnings"; status=1
fi
grep -v 'running with root privileges' <<<"$report" || true
exit $status
