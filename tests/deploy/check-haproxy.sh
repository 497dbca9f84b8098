#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-haproxy.sh HAPROXY CONFIG
# HAProxy takes the configuration as it stands (its defaults) and as the scale
# benchmark sets it, and it keeps what the service's copies rely on: checks
# on /readyz, retries of failed connections and of answers never given, each
# on another copy, and a spread by requests in hand. Then a balancer runs on
# the loopback address, with no copy behind it: a head trickled past its time
# is closed, and one address holds no more connections than its limit.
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
    'default-server check ' \
    'timeout http-request ' \
    'tcp-request connection track-sc0 src'; do
  grep -qE "^ *$directive" "$config" || { echo "$config lacks: $directive"; status=1; }
done

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
VELQUA_LB_BIND=127.0.0.1:$port VELQUA_SERVER_1=127.0.0.1:1 VELQUA_SERVER_2=127.0.0.1:2 \
  VELQUA_LB_SOCKET="$work/admin.sock" VELQUA_LB_LOG=stdout VELQUA_LB_HEAD_TIMEOUT=1s \
  VELQUA_LB_CLIENT_CONNECTIONS=3 "$haproxy" -q -f "$config" -db >/dev/null 2>&1 &
balancer=$!
trap 'kill $balancer 2>/dev/null; rm -rf "$work"' EXIT
python3 - "$port" <<'PY' || status=1
import socket, sys, time
port = int(sys.argv[1])
def connect():
    for _ in range(100):
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=5)
        except ConnectionRefusedError:
            time.sleep(0.05)
        except ConnectionResetError:
            return None  # refused by the balancer
    sys.exit("the balancer did not start")
def answered(s):
    if s is None:
        return False
    try:
        s.sendall(b"GET /healthz HTTP/1.1\r\nHost: lb\r\n\r\n")
        return s.recv(100).startswith(b"HTTP/1.1 ")
    except OSError:
        return False
# A byte every 200 ms: closed by the head time-out (1 s), not held for ever.
slow = connect()
slow.sendall(b"GET /healthz HTTP/1.1\r\nX-Slow: ")
slow.settimeout(0.2)
began, closed = time.monotonic(), False
while time.monotonic() - began < 5 and not closed:
    try:
        slow.sendall(b"a")
        slow.recv(4096)  # the balancer's 408, or the end of the stream
        closed = True
    except socket.timeout:
        pass
    except OSError:
        closed = True
if not closed:
    sys.exit("a trickled head was still open after 5 s")
# Three connections from one address are held; a fourth is refused.
held = [connect() for _ in range(3)]
if not answered(held[0]):
    sys.exit("the balancer did not answer a client within its limit")
if answered(connect()):
    sys.exit("a fourth connection from one address was served")
PY
exit $status
