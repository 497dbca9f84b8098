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
#   memory is reported.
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

medium="/v1/signature.png?size=medium&color=3&text=%E7%8E%8B%E7%8E%A5&style=4"

# The limit: two threads drawing and encoding in one process, no HTTP.
limit=$("$build/bench/velqua-render-limit" 2 "$seconds")

# Uncached: every request draws.
start --cache-mb 0
url="http://127.0.0.1:$port$medium"
for _ in $(seq 20); do curl -s -o /dev/null "$url"; done
http=$(wrk_rps 8 "$url")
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

# Four times the sustainable rate of large transparent pictures for 30 s.
start --cache-mb 0
large="http://127.0.0.1:$port/v1/signature.png?size=large&color=3&text=%E7%8E%8B%E7%8E%A5&style=4"
curl -s -o /dev/null "$large"
sustainable=$(wrk_rps 4 "$large")
hey -z 30s -c 32 -q "$(awk -v x="$sustainable" 'BEGIN { printf "%d", x * 4 / 32 + 1 }')" \
  "$large" >"$work/overload.txt"
peak=$(awk '/^VmHWM/ { print $2 / 1024 }' "/proc/$pid/status")
statuses=$(sed -n '/Status code distribution/,/^$/p' "$work/overload.txt" | grep -oE '\[[0-9]+\]' | tr -d '[]' | sort -u | tr '\n' ' ')
alive=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/healthz")
echo "4x overload of large pictures ($sustainable/s sustainable): statuses $statuses; alive $alive; peak resident $peak MB"
bad=$(tr ' ' '\n' <<<"$statuses" | { grep -vxE '200|503|' || true; } | wc -l)
goal "overload: answers other than 200/503, server dead" "$((bad + (alive == 200 ? 0 : 1)))" 1 n 0
stop
