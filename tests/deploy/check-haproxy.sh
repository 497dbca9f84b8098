#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-haproxy.sh HAPROXY CONFIG
# HAProxy takes the configuration as it stands (its defaults) and as the scale
# benchmark sets it, and it keeps what the service's copies rely on: checks
# on /readyz, retries of failed connections and of answers never given, each
# on another copy, and a spread by requests in hand.
set -euo pipefail
haproxy=$1 config=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$haproxy" -c -q -f "$config"
VELQUA_LB_BIND=127.0.0.1:18080 VELQUA_SERVER_1=127.0.0.1:1 VELQUA_SERVER_2=127.0.0.1:2 \
  VELQUA_SERVER_MAXCONN=4 VELQUA_LB_CACHE_MB=8 VELQUA_LB_SOCKET="$work/admin.sock" \
  VELQUA_LB_LOG=stdout "$haproxy" -c -q -f "$config"

status=0
for directive in \
    'option httpchk' \
    'http-check send meth GET uri /readyz ' \
    'http-check expect status 200' \
    'retry-on conn-failure empty-response' \
    'option redispatch 1' \
    'http-request disable-l7-retry unless METH_GET' \
    'balance leastconn' \
    'default-server check '; do
  grep -qE "^ *$directive" "$config" || { echo "$config lacks: $directive"; status=1; }
done
exit $status
