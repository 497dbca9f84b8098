#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# try-rootfs.sh BUILD
# Runs the image's root file system (BUILD/velqua-server-rootfs.tar) without
# a container runtime: unpacked, entered with chroot in a mount and process
# namespace of its own, as the image's user 10001 with the image's
# environment; velqua-server must answer /healthz and draw a PNG, and the root
# file system must hold no shell. Needs root (chroot).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(mktemp -d)
server=
# unshare stays deaf to SIGTERM while its child runs: the service is stopped.
cleanup() {
  [[ -n "$server" ]] && pkill -TERM --parent "$server" && wait "$server" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
tar --extract --file "$build/velqua-server-rootfs.tar" --directory "$root"

for shell in bin/sh usr/bin/sh bin/bash usr/bin/bash bin/dash usr/bin/dash bin/busybox; do
  [[ ! -e "$root/$shell" ]] || { echo "try-rootfs: the image holds a shell, $shell"; exit 1; }
done

: >"$root/tmp/server.log"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
env -i QT_QPA_PLATFORM=offscreen XDG_CACHE_HOME=/tmp VELQUA_LISTEN="127.0.0.1:$port" \
  "$(command -v unshare)" --mount --pid --fork --kill-child \
  "$(command -v chroot)" --userspec=10001:10001 "$root" /usr/bin/velqua-server --workers 1 \
  2>"$root/tmp/server.log" &
server=$!
for _ in $(seq 200); do
  grep -q 'listening on' "$root/tmp/server.log" && break
  sleep 0.05
done
health=$(curl -s -m 10 "http://127.0.0.1:$port/healthz" || true)
curl -s -m 60 -o "$root/tmp/picture.png" \
  "http://127.0.0.1:$port/v1/signature.png?text=%E7%8E%8B%E7%8E%A5&size=small" || true
if [[ "$health" != *'"alive":true'* ]] || ! file "$root/tmp/picture.png" | grep -q 'PNG image'; then
  echo "try-rootfs: the service in the root file system did not answer:"
  cat "$root/tmp/server.log"
  exit 1
fi
echo "try-rootfs: velqua-server ran from the root file system as user 10001, with no shell:" \
  "/healthz $health, a PNG of $(stat -c %s "$root/tmp/picture.png") bytes"
