#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# build-image.sh BUILD
# The render service's container image, from Debian 12 and our own package
# (BUILD/velqua-signature_<version>_<arch>.deb, from make package):
# - mmdebstrap unpacks the libraries the package depends on (its Depends
#   field), and the package itself, nothing else: no package manager, no
#   shell, no maintainer scripts to run;
# - what the service never reads goes: documentation, translations of
#   programs, the graphics drivers (it draws in memory), the designer's
#   desktop files;
# - podman makes it the image velqua-server:<version>, running as user 10001
#   and listening on 0.0.0.0:8080 inside.
# The root file system stays as BUILD/velqua-server-rootfs.tar; the image is
# also saved as BUILD/velqua-server-image.tar (OCI archive) for a registry or
# a cluster's nodes.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
debs=("$build"/velqua-signature_*.deb)
[[ -f "${debs[-1]}" ]] || { echo "no package in $build: run make package"; exit 1; }
deb=${debs[-1]}
version=$(dpkg-deb --field "$deb" Version)
image=velqua-server:$version
rootfs=$build/velqua-server-rootfs.tar

# The first of each choice, without versions: the archive's are the ones the
# package was built against.
depends=$(dpkg-deb --field "$deb" Depends | sed -E 's/ *\([^)]*\)//g; s/ *\|[^,]*//g; s/ //g')

# Runs outside the new root with it as $1 and the package as $2.
hook=$(mktemp)
trap 'rm -f "$hook"' EXIT
cat >"$hook" <<'HOOK'
set -euo pipefail
dpkg-deb --extract "$2" "$1"
cd "$1"
rm -rf usr/share/doc usr/share/man usr/share/info usr/share/locale usr/share/lintian \
       usr/share/bug usr/share/qt6/translations usr/share/applications usr/share/icons \
       usr/share/metainfo usr/share/bash-completion usr/share/perl5 \
       usr/lib/x86_64-linux-gnu/dri usr/lib/x86_64-linux-gnu/libLLVM-*.so* \
       usr/lib/x86_64-linux-gnu/libz3.so* usr/bin/velqua-signature usr/bin/velqua-sign
# Nothing at run time needs a shell or any other program but the service.
find usr/bin usr/sbin -mindepth 1 ! -name velqua-server -delete
for old in bin sbin; do [[ -L $old ]] || rm -rf "$old"; done
printf 'root:x:0:0:root:/root:/nonexistent\nvelqua:x:10001:10001:velqua-server:/nonexistent:/nonexistent\n' > etc/passwd
printf 'root:x:0:\nvelqua:x:10001:\n' > etc/group
mkdir -p -m 1777 tmp
ldconfig -r .
HOOK

echo "make image: the root file system from Debian 12 and $(basename "$deb")"
mmdebstrap --quiet --variant=extract --include="$depends" \
  --extract-hook="bash $(printf %q "$hook") \"\$1\" $(printf %q "$deb")" bookworm "$rootfs"

echo "make image: $image"
podman import --quiet \
  --change 'USER=10001:10001' \
  --change 'ENV=VELQUA_LISTEN=0.0.0.0:8080' \
  --change 'ENV=QT_QPA_PLATFORM=offscreen' \
  --change 'ENV=XDG_CACHE_HOME=/tmp' \
  --change 'EXPOSE=8080/tcp' \
  --change 'WORKDIR=/' \
  --change 'ENTRYPOINT=["/usr/bin/velqua-server"]' \
  --change "LABEL=org.opencontainers.image.version=$version" \
  --change 'LABEL=org.opencontainers.image.licenses=GPL-3.0-or-later' \
  "$rootfs" "$image" >/dev/null
rm -f "$build/velqua-server-image.tar"
podman save --quiet --format oci-archive --output "$build/velqua-server-image.tar" "$image"
size=$(podman image inspect --format '{{.Size}}' "$image")
echo "make image: $image, $((size / 1000000)) MB; OCI archive $build/velqua-server-image.tar"
