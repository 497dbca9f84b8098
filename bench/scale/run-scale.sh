#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run-scale.sh BUILD [SECONDS]
# Copies of velqua-server behind HAProxy on the loopback address, HAProxy run
# from deploy/haproxy/haproxy.cfg itself (its addresses set through the
# environment), under load from hey and wrk:
# - uncached medium PNGs with one copy, then two, each copy one worker pinned
#   to a core of its own: the throughput and the ratio;
# - kill -9 of one copy under load: failed requests, and the time until
#   HAProxy leaves it;
# - a rolling restart under load (SIGTERM, wait, start again, then the
#   other): failed requests;
# - repeats: each copy's own cache, then HAProxy's shared cache in front;
# - peak resident memory of one copy drawing large pictures with one and with
#   four workers: the memory per worker the Kubernetes limits are sized from.
# Every wait is bounded, every load has a fixed duration.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
server=$build/server/velqua-server
config=$root/deploy/haproxy/haproxy.cfg
haproxy=$(command -v haproxy || echo /usr/sbin/haproxy)
# Long enough for two checks a second apart to see a copy unready.
drain_delay=3
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
declare -A pid port
lb_pid=

stop_all() {
  local p
  for p in "${pid[@]}" $lb_pid; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
# VELQUA_SCALE_KEEP=1 keeps the logs of the copies and of HAProxy.
trap 'stop_all; [[ "${VELQUA_SCALE_KEEP:-}" == 1 ]] && echo "logs in $work" || rm -rf "$work"' EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start NAME CORE [OPTION...]: one copy, one worker, on one core; on its old
# port when it had one.
start_copy() {
  local name=$1 core=$2
  shift 2
  : >"$work/$name.log"
  taskset -c "$core" "$server" --listen "127.0.0.1:${port[$name]:-0}" --workers 1 \
    --drain-delay "$drain_delay" "$@" 2>>"$work/$name.log" &
  pid[$name]=$!
  local found=
  for _ in $(seq 300); do
    found=$(grep -oE 'listening on http://127\.0\.0\.1:[0-9]+' "$work/$name.log" | grep -oE '[0-9]+$' || true)
    [[ -n "$found" ]] && break
    sleep 0.05
  done
  [[ -n "$found" ]] || { echo "copy $name did not start:"; cat "$work/$name.log"; exit 1; }
  port[$name]=$found
}

admin() { "$root/bench/scale/haproxy-admin.py" "$work/admin.sock" "$@" 2>>"$work/states.log"; }
wait_state() { admin wait "$1" "$2" 30 >/dev/null; }

# Requests HAProxy sent again (its log's retries field is not 0) past line FROM.
retried_since() { # FROM
  tail -n +"$(($1 + 1))" "$work/haproxy.log" | awk '$(NF - 2) ~ /^"(GET|HEAD)$/ {
    split($(NF - 4), counts, "/"); if (counts[5] != "0") ++retried }
    END { print retried + 0 }'
}
log_lines() { wc -l <"$work/haproxy.log"; }

medium="/v1/signature.png?size=medium&color=3&text=%E7%8E%8B%E7%8E%A5&style=4"
large="/v1/signature.png?size=large&color=3&text=%E7%8E%8B%E7%8E%A5&style=4"
# Uncached throughput asks for a picture of its own each time: a copy draws
# identical requests in flight once.
distinct=(-s "$root/bench/distinct-pictures.lua")
# HAProxy's cache answers no request that asks for a fresh answer.
fresh=(-H "Cache-Control: no-cache")

wrk_rps() { # CONNECTIONS TARGET [wrk options]
  local connections=$1 target=$2
  shift 2
  timeout $((seconds + 30)) wrk -t 1 -c "$connections" -d "${seconds}s" "$@" \
    "http://127.0.0.1:$lb_port$target" >"$work/wrk.txt"
  if grep -qE 'Non-2xx|Socket errors' "$work/wrk.txt"; then
    echo "wrk saw failures:" >&2
    grep -E 'Non-2xx|Socket errors' "$work/wrk.txt" >&2
  fi
  awk '/^Requests\/sec/ { print $2 }' "$work/wrk.txt"
}

# Requests hey counts as other than 200, or as errors.
hey_failures() { # REPORT
  awk '/Status code distribution/ { codes = 1; next }
       /Error distribution/ { codes = 0; errors = 1; next }
       codes && /\[[0-9]+\]/ { if ($1 != "[200]") bad += $2 }
       errors && /\[[0-9]+\]/ { gsub(/[\[\]]/, "", $1); bad += $1 }
       END { print bad + 0 }' "$1"
}
hey_total() { awk '/\[200\]/ { print $2 }' "$1"; }

metric() { # COPY NAME
  curl -s "http://127.0.0.1:${port[$1]}/metrics" | awk -v m="$2" '$1 == m { printf "%d", $2 }'
}

start_balancer() {
  lb_port=$(free_port)
  VELQUA_LB_BIND=127.0.0.1:$lb_port VELQUA_SERVER_1=127.0.0.1:${port[a]} \
    VELQUA_SERVER_2=127.0.0.1:${port[b]} VELQUA_SERVER_MAXCONN=2 VELQUA_LB_CACHE_MB=64 \
    VELQUA_LB_SOCKET="$work/admin.sock" VELQUA_LB_LOG=stdout \
    "$haproxy" -db -f "$config" >"$work/haproxy.log" 2>&1 &
  lb_pid=$!
  for _ in $(seq 200); do [[ -S "$work/admin.sock" ]] && break; sleep 0.05; done
  wait_state copy1 UP
  wait_state copy2 UP
}

load_average=$(cut -d ' ' -f 1 /proc/loadavg)
results=()
row() { results+=("$(printf '%-62s %s' "$1" "$2")"); }

# --- Throughput: one copy, then two. ---
start_copy a 0 --cache-mb 0
start_copy b 1 --cache-mb 0
start_balancer
admin run "disable server velqua/copy2" >/dev/null
for _ in $(seq 20); do curl -s -o /dev/null "${fresh[@]}" "http://127.0.0.1:$lb_port$medium"; done
one=$(wrk_rps 4 "$medium" "${fresh[@]}" "${distinct[@]}")
admin run "enable server velqua/copy2" >/dev/null
wait_state copy2 UP
two=$(wrk_rps 8 "$medium" "${fresh[@]}" "${distinct[@]}")
drawn=$(($(metric a velqua_cache_misses_total) + $(metric b velqua_cache_misses_total)))
ratio=$(awk -v a="$two" -v b="$one" 'BEGIN { printf "%.2f", a / b }')
row "uncached medium PNG, 1 copy (1 core)" "$one/s"
row "uncached medium PNG, 2 copies (1 core each)" "$two/s"
row "2 copies / 1 copy (goal >= 1.8)" "$ratio"
echo "throughput: 1 copy $one/s, 2 copies $two/s, ratio $ratio ($drawn pictures drawn)" >&2

# --- kill -9 of one copy under load. ---
timeout $((seconds + 30)) hey -z "${seconds}s" -c 8 "${fresh[@]}" \
  "http://127.0.0.1:$lb_port$medium" >"$work/kill.txt" &
load=$!
sleep "$(awk -v s="$seconds" 'BEGIN { print s / 3 }')"
from=$(log_lines)
killed_at=$(date +%s.%N)
{ kill -9 "${pid[b]}" && wait "${pid[b]}"; } 2>/dev/null || true
left_after=$(admin wait copy2 DOWN 30 "$killed_at")
wait $load
retried=$(retried_since "$from")
kill_failed=$(hey_failures "$work/kill.txt")
row "kill -9 of one copy under load: failed requests (goal 0)" \
  "$kill_failed of $(($(hey_total "$work/kill.txt") + kill_failed))"
row "kill -9: seconds until HAProxy leaves the copy" "$left_after"
row "kill -9: requests HAProxy sent again to the other copy" "$retried"
start_copy b 1 --cache-mb 0
wait_state copy2 UP

# --- Rolling restart under load. ---
restart_window=$((4 * drain_delay + 16))
timeout $((restart_window + 30)) hey -z "${restart_window}s" -c 8 "${fresh[@]}" \
  "http://127.0.0.1:$lb_port$medium" >"$work/rolling.txt" &
load=$!
sleep 2
from=$(log_lines)
left=()
after_stop=()
for copy in a b; do
  server_name=copy1
  core=0
  [[ $copy == b ]] && server_name=copy2 && core=1
  stopped_at=$(date +%s.%N)
  kill -TERM "${pid[$copy]}"
  left+=("$(admin wait "$server_name" DOWN 30 "$stopped_at")")
  wait "${pid[$copy]}" 2>/dev/null || true
  after_stop+=("$(awk '/draining/ { draining = 1; next }
                       draining && / GET \/v1\// { ++answered } END { print answered + 0 }' "$work/$copy.log")")
  start_copy "$copy" "$core" --cache-mb 0
  wait_state "$server_name" UP
done
wait $load
retried=$(retried_since "$from")
rolling_failed=$(hey_failures "$work/rolling.txt")
row "rolling restart under load: failed requests (goal 0)" \
  "$rolling_failed of $(($(hey_total "$work/rolling.txt") + rolling_failed))"
row "rolling restart: seconds from SIGTERM until HAProxy leaves the copy" "${left[*]}"
row "rolling restart: pictures each copy answered after SIGTERM" "${after_stop[*]}"
row "rolling restart: requests HAProxy had to send again" "$retried"

# --- Repeats: each copy's cache, then HAProxy's in front. ---
for copy in a b; do kill -TERM "${pid[$copy]}"; done
for copy in a b; do wait "${pid[$copy]}" 2>/dev/null || true; done
start_copy a 0
start_copy b 1
wait_state copy1 UP
wait_state copy2 UP
copies_cached=$(wrk_rps 8 "$medium" "${fresh[@]}")
hits=$(($(metric a velqua_cache_hits_total) + $(metric b velqua_cache_hits_total)))
misses=$(($(metric a velqua_cache_misses_total) + $(metric b velqua_cache_misses_total)))
before_shared=$((hits + misses))
shared=$(wrk_rps 8 "$medium")
reached=$(($(metric a velqua_cache_hits_total) + $(metric b velqua_cache_hits_total) +
           $(metric a velqua_cache_misses_total) + $(metric b velqua_cache_misses_total) -
           before_shared))
row "repeats from each copy's cache (drawn $misses times)" "$copies_cached/s"
row "repeats from HAProxy's shared cache in front" "$shared/s"
row "shared cache / copies' caches" "$(awk -v a="$shared" -v b="$copies_cached" 'BEGIN { printf "%.2f", a / b }')"
row "requests that reached a copy behind the shared cache" "$reached"
row "uncached 2 copies, for comparison" "$two/s"
stop_all
pid=()
lb_pid=

# --- Memory per worker at the large size. ---
peak() { # WORKERS: the peak resident MiB of a copy drawing large pictures
  port[m]=
  start_copy m 0-1 --cache-mb 0 --workers "$1" --queue 64
  timeout $((seconds + 30)) hey -z "${seconds}s" -c $((2 * $1)) \
    "http://127.0.0.1:${port[m]}$large" >/dev/null
  awk '/^VmHWM/ { printf "%d", $2 / 1024 }' "/proc/${pid[m]}/status"
  { kill -9 "${pid[m]}" && wait "${pid[m]}"; } 2>/dev/null || true
}
one_worker=$(peak 1)
four_workers=$(peak 4)
per_worker=$(((four_workers - one_worker) / 3))
annotated=$(grep -oE 'memory-per-large-worker: "[0-9]+Mi"' "$root/deploy/kubernetes/deployment.yaml" |
              grep -oE '[0-9]+')
row "peak resident, large PNGs, 1 worker (MiB)" "$one_worker"
row "peak resident, large PNGs, 4 workers (MiB)" "$four_workers"
row "memory per worker at the large size (MiB; the Deployment assumes $annotated)" "$per_worker"
row "base: 1 worker less its share (MiB)" "$((one_worker - per_worker))"

echo
echo "Scale on loopback: $(nproc) cores, $seconds s per load, HAProxy $("$haproxy" -v | awk 'NR == 1 { print $3 }'), load average at the start $load_average"
printf '%s\n' "${results[@]}"
