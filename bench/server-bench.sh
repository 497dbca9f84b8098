#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# server-bench.sh BUILD [SECONDS]
# velqua-server on the loopback address under wrk and hey, every figure a
# ratio against a baseline measured in the same run:
# - uncached medium transparent PNGs through HTTP with keep-alive and two
#   workers, against the process's own limit (velqua-render-limit: two
#   threads drawing and encoding the same picture into memory, no HTTP);
# - the 99th percentile against the median at 80 % of that rate;
# - cached answers, against 5,000 a second;
# - against one velqua-sign process per picture, two at a time;
# - four times the sustainable rate of large pictures for 30 s: the answers
#   must all be pictures or 503, the server must live, and its peak resident
#   memory is reported;
# - 200 clients reading a cached large classic picture at about 1 KB/s:
#   resident memory against the same process before they came, and a probe
#   picture's time beside them against its time alone;
# - 32 identical uncached requests at once: pictures drawn (from /metrics)
#   against one.
# Prints the goal rows in the format of Goals.h.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
server=$build/server/velqua-server
sign=$build/cli/velqua-sign
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
pid=
stop() { [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; pid=; }
trap 'stop; rm -rf "$work"' EXIT

start() {
  "$server" --listen 127.0.0.1:0 --workers 2 "$@" 2>"$work/server.log" &
  pid=$!
  for _ in $(seq 300); do
    port=$(grep -oE 'listening on http://127\.0\.0\.1:[0-9]+' "$work/server.log" | grep -oE '[0-9]+$' || true)
    [[ -n "$port" ]] && return 0
    sleep 0.05
  done
  echo "velqua-server did not start"; exit 1
}
goal() { # name ours peer unit limit
  awk -v g="$1" -v a="$2" -v b="$3" -v u="$4" -v l="$5" 'BEGIN {
    r = b > 0 ? a / b : 0
    printf "goal|%-58s|%9.2f %-2s|%9.2f %-2s|%7.3f|%6.2f|%s\n", g, a, u, b, u, r, l,
           b <= 0 ? "not measured" : r <= l ? "met" : "NOT MET" }'
}
wrk_rps() { wrk -t 2 -c "$1" -d "${seconds}s" "$2" | awk '/^Requests\/sec/ { print $2 }'; }
# The same, each request for a file of its own (bench/distinct-pictures.lua).
distinct="$(dirname "$0")/distinct-pictures.lua"
wrk_distinct() { wrk -t 2 -c "$1" -d "${seconds}s" -s "$distinct" "$2" | awk '/^Requests\/sec/ { print $2 }'; }

medium="/v1/signature.png?size=medium&color=3&text=%E7%8E%8B%E7%8E%A5&style=4"

# The limit: two threads drawing and encoding in one process, no HTTP.
limit=$("$build/bench/velqua-render-limit" 2 "$seconds")

# Uncached: every request draws a file of its own.
start --cache-mb 0
url="http://127.0.0.1:$port$medium"
for _ in $(seq 20); do curl -s -o /dev/null "$url"; done
http=$(wrk_distinct 8 "$url")
echo "uncached medium transparent PNG: $http/s through HTTP; limit $limit/s (two workers)"
goal "uncached medium PNG through HTTP vs in-process limit (ms/req)" \
  "$(awk -v x="$http" 'BEGIN { print 1000 / x }')" "$(awk -v x="$limit" 'BEGIN { print 1000 / x }')" ms 1.11

# The latency spread at 80 % of that rate, in hey's fixed-rate mode (4 clients).
rate=$(awk -v x="$http" 'BEGIN { printf "%d", x * 0.8 / 4 }')
hey -z "${seconds}s" -c 4 -q "$rate" "$url" >"$work/hey.txt"
p50=$(awk '/ 50% in / { print $3 * 1000 }' "$work/hey.txt")
p99=$(awk '/ 99% in / { print $3 * 1000 }' "$work/hey.txt")
echo "at 80 %: median $p50 ms, 99th percentile $p99 ms"
goal "p99 vs median at 80 % of that rate" "$p99" "$p50" ms 3
stop

# Cached: the same picture again and again.
start
curl -s -o /dev/null "http://127.0.0.1:$port$medium"
cached=$(wrk_rps 32 "http://127.0.0.1:$port$medium")
echo "cached: $cached/s"
goal "cached answers vs 5,000 a second (us/req)" \
  "$(awk -v x="$cached" 'BEGIN { print 1e6 / x }')" 200 us 1
stop

# The naive service: one velqua-sign process per picture, two at a time.
runs=40
begin=$(date +%s.%N)
seq "$runs" | xargs -P 2 -I{} "$sign" --text 王玥 --style 4 --color 3 --size medium \
  --output "$work/naive-{}.png" >/dev/null 2>&1
naive=$(awk -v b="$begin" -v e="$(date +%s.%N)" -v n="$runs" 'BEGIN { print n / (e - b) }')
echo "one velqua-sign per picture: $naive/s"
goal "HTTP vs one velqua-sign per picture (ms/req)" \
  "$(awk -v x="$http" 'BEGIN { print 1000 / x }')" "$(awk -v x="$naive" 'BEGIN { print 1000 / x }')" ms 0.2

# Large transparent pictures, each of its own, from 32 clients at once for
# 30 s: far past the sustainable rate of two workers.
start --cache-mb 0
large="http://127.0.0.1:$port/v1/signature.png?size=large&color=3&text=%E7%8E%8B%E7%8E%A5&style=4"
curl -s -o /dev/null "$large"
sustainable=$(wrk_distinct 4 "$large")
wrk -t 2 -c 32 -d 30s -s "$distinct" "$large" >"$work/overload.txt"
peak=$(awk '/^VmHWM/ { print $2 / 1024 }' "/proc/$pid/status")
bad=$(awk '/^unexpected / { print $2 }' "$work/overload.txt")
refused=$(awk '/Non-2xx or 3xx responses:/ { print $5 }' "$work/overload.txt")
alive=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/healthz")
echo "overload of large pictures ($sustainable/s sustainable): ${refused:-0} answered 503, $bad other than 200/503; alive $alive; peak resident $peak MB"
goal "overload: answers other than 200/503, server dead" "$((bad + (alive == 200 ? 0 : 1)))" 1 n 0
stop

# 200 slow readers of one cached large classic picture (about 12 MB).
start
classic="/v1/signature.png?size=large&color=0&text=%E7%8E%8B%E7%8E%A5"
probe="/v1/signature.png?size=small&text=probe"
python3 - "$port" "$pid" "$classic" "$probe" >"$work/slow.txt" <<'PY'
import socket, sys, time
port, pid, target, probe = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
def resident():
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS"):
            return int(line.split()[1]) / 1024
def fetch(path):
    began = time.monotonic()
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(f"GET {path} HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n".encode())
    while s.recv(1 << 20):
        pass
    return (time.monotonic() - began) * 1000
fetch(target); fetch(probe)
alone = min(fetch(probe) for _ in range(5))
before = resident()
readers = []
for _ in range(200):
    r = socket.socket()
    r.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    r.connect(("127.0.0.1", port))
    r.sendall(f"GET {target} HTTP/1.1\r\nHost: bench\r\n\r\n".encode())
    readers.append(r)
peak = before
for _ in range(5):
    for r in readers:
        r.recv(1024)
    time.sleep(1)
    peak = max(peak, resident())
beside = min(fetch(probe) for _ in range(5))
print(before, peak, alone, beside)
PY
read -r before peak alone beside <"$work/slow.txt"
echo "200 slow readers of a 12 MB picture: resident $before MB before, $peak MB with them; probe $alone ms alone, $beside ms beside them"
goal "resident with 200 slow readers vs before them (MB)" "$peak" "$before" MB 1.2
goal "probe picture beside 200 slow readers vs alone (ms)" "$beside" "$alone" ms 3
stop

# 32 identical uncached requests at once: one drawing answers them all.
start --cache-mb 0
hey -n 32 -c 32 "http://127.0.0.1:$port/v1/signature.png?size=large&color=0&text=once" >/dev/null
renders=$(curl -s "http://127.0.0.1:$port/metrics" | awk '/^velqua_renders_total / { print $2 }')
echo "32 identical requests at once: $renders pictures drawn"
goal "pictures drawn for 32 identical requests at once vs one" "$renders" 1 n 1
stop
