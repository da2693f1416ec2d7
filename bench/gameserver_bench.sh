#!/usr/bin/env bash
# Throughput and tail latency of billiards-server at 64 connections, beside nginx answering a constant
# on the same machine in the same run (the ceiling of this machine's loopback HTTP).
#   bench/gameserver_bench.sh [--db sqlite|postgres] [--seconds N] [--connections N] [--accounts N]
#                             [--server PATH]
# Needs wrk, nginx, curl, and sqlite3 or psql for the seeded accounts (scripts/packages.txt); builds
# billiards-server into $BUILD_DIR (default build), or measures the given --server binary as it is
# (another build, for a before-and-after run). --accounts N (default 50000) other accounts, half of them
# with statistics, are written into the database first, so the reads find their rows through the
# indexes as on a live server; --accounts 0 leaves only the bench's own accounts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
db=sqlite seconds=10 connections=64 accounts=50000 server_bin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --db) db=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --accounts) accounts=$2; shift 2 ;;
    --server) server_bin=$2; shift 2 ;;
    *) echo "usage: $0 [--db sqlite|postgres] [--seconds N] [--connections N] [--accounts N] [--server PATH]" >&2; exit 2 ;;
  esac
done
case "$accounts" in ''|*[!0-9]*) echo "--accounts takes a count" >&2; exit 2 ;; esac
seeder=""
[ "$accounts" -gt 0 ] && seeder=$([ "$db" = postgres ] && echo psql || echo sqlite3)
for tool in wrk nginx curl $seeder; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
if [ -n "$server_bin" ]; then
  [ -x "$server_bin" ] || { echo "$server_bin is not an executable" >&2; exit 1; }
else
  build=${BUILD_DIR:-$root/build}
  if [ ! -f "$build/build.ninja" ]; then cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; fi
  server_bin=$build/src/app/billiards-server
  if ! cmake --build "$build" --target billiards-server >"/tmp/billiards-bench-build.log" 2>&1; then
    [ -x "$server_bin" ] || { cat /tmp/billiards-bench-build.log >&2; exit 1; }
    echo "warning: rebuild failed, measuring the existing $server_bin" >&2
  fi
fi

work=$(mktemp -d /tmp/billiards-bench.XXXXXX)
chmod 755 "$work"
server_pid="" nginx_started=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_started" ] && "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -s stop 2>/dev/null || true
  [ "$db" = postgres ] && "$root/tests/integration/gameserver/pg_cluster.sh" stop "$work/pg" || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$(( 20000 + RANDOM % 12000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

if [ "$db" = postgres ]; then
  url=$("$root/tests/integration/gameserver/pg_cluster.sh" start "$work/pg")
else
  url="sqlite:$work/bench.db"
fi
port=$(free_port)
"$server_bin" --listen "127.0.0.1:$port" --db "$url" --mail "outbox:$work/outbox" --log-level warn \
  --signups-per-client-hour 100000 --starting-chips 1000000000 >"$work/server.log" 2>&1 &
server_pid=$!
base=http://127.0.0.1:$port
for _ in $(seq 1 200); do curl -sf "$base/healthz" >/dev/null 2>&1 && break; sleep 0.05; done

# Other players: accounts, and for every second one statistics of both ball games, in bulk.
if [ "$accounts" -gt 0 ]; then
  now=$(date +%s)
  if [ "$db" = postgres ]; then
    psql -q -v ON_ERROR_STOP=1 "$url" >/dev/null <<SQL
INSERT INTO accounts (member_id, stat, nickname, flag, region, device, created_at, public_id, level)
SELECT 'bench-' || i, 100, 'Player' || i, 'kr', 'KR', 'bench', $now, md5(i::text), 1 + i % 40
FROM generate_series(1, $accounts) i;
INSERT INTO game_stats (idx, mode, total, win, miss, highrun, bankshot, score, inning)
SELECT idx, m, 10 + idx % 90, idx % 50, idx % 7, 1 + idx % 8, idx % 3, (idx * 7919) % 1000, 20 + idx % 200
FROM accounts, generate_series(0, 1) m WHERE member_id LIKE 'bench-%' AND idx % 2 = 0;
ANALYZE;
SQL
  else
    sqlite3 "$work/bench.db" >/dev/null <<SQL
PRAGMA busy_timeout = 10000;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $accounts)
INSERT INTO accounts (member_id, stat, nickname, flag, region, device, created_at, public_id, level)
SELECT 'bench-' || i, 100, 'Player' || i, 'kr', 'KR', 'bench', $now, lower(hex(randomblob(8))), 1 + i % 40 FROM n;
INSERT INTO game_stats (idx, mode, total, win, miss, highrun, bankshot, score, inning)
SELECT idx, m.mode, 10 + idx % 90, idx % 50, idx % 7, 1 + idx % 8, idx % 3, (idx * 7919) % 1000, 20 + idx % 200
FROM accounts, (SELECT 0 AS mode UNION ALL SELECT 1) m WHERE member_id LIKE 'bench-%' AND idx % 2 = 0;
COMMIT;
ANALYZE;
SQL
  fi
fi

# One account for the single-account runs, and one per connection for the spread update run.
bodies=()
for i in $(seq 1 "$connections"); do
  signup=$(curl -sf -d 'device=Android&region=KR&stats=100' "$base/signup")
  a_idx=$(echo "$signup" | sed -E 's/.*"idx":([0-9]+).*/\1/')
  a_member=$(echo "$signup" | sed -E 's/.*"member_id":"([0-9a-f]+)".*/\1/')
  bodies+=("idx=$a_idx&member_id=$a_member")
  if [ "$i" -eq 1 ]; then idx=$a_idx member=$a_member; fi
done
curl -sf -d "idx=$idx&member_id=$member&mode=0&chip=0&win=1&miss=1&highrun=2&bankshot=0&ever=1&exp=10&level=1&score=5&inning=5" \
  "$base/update_result" >/dev/null

nginx_port=$(free_port)
mkdir -p "$work/nginx/logs"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    location / { default_type text/plain; return 200 "0"; }
  }
}
CONF
"$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf"
nginx_started=1
for _ in $(seq 1 100); do curl -sf "http://127.0.0.1:$nginx_port/" >/dev/null 2>&1 && break; sleep 0.05; done

post_script() {  # body
  cat >"$work/post.lua" <<LUA
wrk.method = "POST"
wrk.body = "$1"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
  echo "$work/post.lua"
}

threads=$(( $(nproc) < 4 ? $(nproc) : 4 ))
[ "$threads" -gt "$connections" ] && threads=$connections
printf '%-34s %14s %12s %10s\n' "target ($connections connections, ${seconds}s)" "requests/s" "p99" "errors"
run() {  # label url lua
  local out rps p99 errors
  out=$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency -s "$3" "$2")
  rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
  errors=$(echo "$out" | awk '/Non-2xx/ {print $NF}')
  printf '%-34s %14s %12s %10s\n' "$1" "$rps" "$p99" "${errors:-0}"
}
run "nginx constant" "http://127.0.0.1:$nginx_port/check_server" "$(post_script 'version=1')"
run "/check_server" "$base/check_server" "$(post_script 'version=1')"
run "/getalldata" "$base/getalldata" "$(post_script "idx=$idx&member_id=$member")"
# Every start of the game: each connection's requests spread over the 64 accounts.
lua_bodies() {  # suffix account-bodies...: the Lua table of request bodies every script cycles through
  local suffix=$1; shift
  echo 'local bodies = {'
  for b in "$@"; do echo "  \"$b$suffix\","; done
  echo '}'
}
spread_script() {  # out account-bodies...
  local out=$1; shift
  {
    lua_bodies "" "$@"
    cat <<'LUA'
local i = 0
request = function()
  i = i % #bodies + 1
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"}, bodies[i])
end
LUA
  } >"$out"
  echo "$out"
}
run "/getalldata, $connections accounts" "$base/getalldata" "$(spread_script "$work/reads.lua" "${bodies[@]}")"
# The game's own stake charge: the smallest room's stake, with a fresh request id as the game sends,
# so every request writes the account, its ledger, the match book and the kept reply.
stake_script() {  # out account-bodies...
  local out=$1; shift
  {
    lua_bodies "&chip=-1000&inapp=0" "$@"
    cat <<'LUA'
local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("tid", threads)
end
local i, n, prefix = 0, 0, ""
function init()
  math.randomseed(os.time() + tid)
  prefix = string.format("b%02d%06x", tid, math.random(0, 0xffffff))
end
request = function()
  i = i % #bodies + 1
  n = n + 1
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
    bodies[i] .. "&request_id=" .. prefix .. string.format("%08x", n))
end
LUA
  } >"$out"
  echo "$out"
}
run "/chip_update, one account" "$base/chip_update" "$(stake_script "$work/one.lua" "${bodies[0]}")"
run "/chip_update, $connections accounts" "$base/chip_update" "$(stake_script "$work/spread.lua" "${bodies[@]}")"
echo "database: $db, $accounts other accounts; balance of the one account after the runs: $(curl -sf -d "idx=$idx&member_id=$member" "$base/refresh_chip")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
