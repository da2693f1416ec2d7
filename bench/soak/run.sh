#!/usr/bin/env bash
# The soak on this machine: run.sh [billiards-soak options, e.g. --clients 1000 --minutes 10]
# Starts on loopback a throwaway PostgreSQL, a Redis, two billiards-server processes on that one
# database and two billiards-realtime nodes on that one Redis; runs billiards-soak against them and
# stops them all, whatever happens. BILLIARDS_BUILD names the build folder (default: build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BILLIARDS_BUILD:-$root/build}
server=$build/src/app/billiards-server
realtime=$build/src/app/billiards-realtime
soak=$build/bench/billiards-soak
pg=$root/tests/integration/gameserver/pg_cluster.sh
for b in "$server" "$realtime" "$soak"; do
  [ -x "$b" ] || { echo "run.sh: $b is not built" >&2; exit 2; }
done
command -v redis-server >/dev/null || { echo "run.sh: redis-server is not installed" >&2; exit 77; }
export PATH="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1):$PATH"

# A thousand players hold a UDP socket each, and HTTP connections besides.
ulimit -n "$(ulimit -Hn)"

dir=$(mktemp -d /tmp/billiards-soak.XXXXXX)
chmod 755 "$dir"
pids=()
stop() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  "$pg" stop "$dir/pg" || true
  if [ "${SOAK_KEEP_LOGS:-}" = 1 ]; then echo "logs in $dir"; else rm -rf "$dir"; fi
}
trap stop EXIT

# The machine may be busy with other work: the servers under test get ahead of it and of the players'
# simulator, as they would have a machine to themselves (SOAK_NICE=0 leaves them as they are).
favour() {
  local n=${SOAK_NICE:--10}
  [ "$n" = 0 ] && return 0
  renice -n "$n" -p "$@" >/dev/null 2>&1 || echo "run.sh: cannot raise the priority of $* (not root?)" >&2
}

free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$(( 20000 + RANDOM % 12000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

# Waits until FILE holds a line matching PATTERN; fails after 30 s.
wait_for() {
  local file=$1 pattern=$2
  for _ in $(seq 1 300); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "run.sh: $file never showed '$pattern':" >&2
  tail -20 "$file" >&2
  return 1
}

db=$("$pg" start "$dir/pg")
favour "$(head -1 "$dir/pg/data/postmaster.pid")"
redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --dir "$dir" \
  >"$dir/redis.log" 2>&1 &
pids+=($!)
redis_pid=$!
favour "$redis_pid"
wait_for "$dir/redis.log" "Ready to accept connections"

servers=() watch=()
for n in 1 2; do
  # All players come from one address: the per-address limits that guard a public server are opened.
  "$server" --db "$db" --listen 127.0.0.1:0 --port-file "$dir/server$n.port" --mail "outbox:$dir/outbox" \
    --signups-per-client-hour 1000000 --max-per-address 100000 --starting-chips 1000000 --log-level warn \
    >"$dir/server$n.log" 2>&1 &
  pids+=($!)
  watch+=("server$n=$!")
  favour "$!"
  for _ in $(seq 1 300); do [ -s "$dir/server$n.port" ] && break; sleep 0.1; done
  [ -s "$dir/server$n.port" ] || { echo "run.sh: game server $n did not start" >&2; tail -20 "$dir/server$n.log" >&2; exit 1; }
  servers+=("http://127.0.0.1:$(cat "$dir/server$n.port")")
done

nodes=()
for n in 1 2; do
  "$realtime" --port 0 --bind 127.0.0.1 --region "node$n" --directory "redis://127.0.0.1:$redis_port" \
    --max-per-address 4000 --status-interval 60 >"$dir/node$n.log" 2>&1 &
  pids+=($!)
  watch+=("node$n=$!")
  favour "$!"
  wait_for "$dir/node$n.log" "listed in"
  nodes+=("127.0.0.1:$(grep -o 'listening on UDP port [0-9]*' "$dir/node$n.log" | grep -o '[0-9]*$')")
done
watch+=("redis=$redis_pid")

join() { local IFS=,; echo "$*"; }
set +e
"$soak" --servers "$(join "${servers[@]}")" --nodes "$(join "${nodes[@]}")" --db "$db" \
  --watch "$(join "${watch[@]}")" "$@"
rc=$?
set -e
if [ $rc -ne 0 ]; then
  for f in "$dir"/server*.log "$dir"/node*.log; do
    echo "--- $(basename "$f") (last lines)"
    tail -5 "$f"
  done
fi
exit $rc
