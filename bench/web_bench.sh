#!/usr/bin/env bash
# The web rankings under load: a season of N players written straight into a fresh SQLite database,
# then GET /rankings, /rankings.json and a player page at C connections beside POST /check_server in
# the same run (the server's own floor); prints requests/s and p99 of each.
#   bench/web_bench.sh [--players N] [--results M] [--seconds S] [--connections C]
# Needs wrk and sqlite3; builds billiards-server into $BUILD_DIR (default build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
players=100000 results=1000000 seconds=10 connections=64
while [ $# -gt 0 ]; do
  case "$1" in
    --players) players=$2; shift 2 ;;
    --results) results=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    *) echo "usage: $0 [--players N] [--results M] [--seconds S] [--connections C]" >&2; exit 2 ;;
  esac
done
for tool in wrk sqlite3 curl; do command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }; done
build=${BUILD_DIR:-$root/build}
server_bin=$build/src/app/billiards-server
cmake --build "$build" --target billiards-server >/tmp/billiards-web-bench-build.log 2>&1 || [ -x "$server_bin" ]

work=$(mktemp -d /tmp/billiards-web-bench.XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
db=$work/bench.db

source "$root/bench/season_db.sh"
write_season "$db"
public_id=$(sqlite3 "$db" "SELECT public_id FROM accounts WHERE idx = $(( players / 2 ))")

port=$(( 20000 + RANDOM % 12000 ))
"$server_bin" --listen "127.0.0.1:$port" --db "sqlite:$db" --mail "outbox:$work/outbox" --log-level warn \
  --max-per-address $(( connections * 2 )) >"$work/server.log" 2>&1 &
server_pid=$!
base=http://127.0.0.1:$port
for _ in $(seq 1 200); do curl -sf "$base/healthz" >/dev/null 2>&1 && break; sleep 0.05; done

echo "season: $players players, $results results"
echo "first /rankings (builds six boards): $(curl -s -o /dev/null -w '%{time_total} s, %{size_download} bytes' "$base/rankings")"
cat >"$work/post.lua" <<LUA
wrk.method = "POST"
wrk.body = "version=1"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
threads=$(( $(nproc) < 4 ? $(nproc) : 4 ))
printf '%-30s %12s %10s %8s\n' "target ($connections connections, ${seconds}s)" "requests/s" "p99" "errors"
run() {  # label url [wrk options]
  local out label=$1 url=$2
  shift 2
  out=$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency "$@" "$url")
  printf '%-30s %12s %10s %8s\n' "$label" "$(awk '/Requests\/sec/ {print $2}' <<<"$out")" \
    "$(awk '$1 == "99%" {print $2}' <<<"$out")" "$(awk '/Non-2xx/ {print $NF}' <<<"$out" | grep . || echo 0)"
}
echo "gzip /rankings: $(curl -s -o /dev/null -w '%{size_download} bytes' -H 'Accept-Encoding: gzip' "$base/rankings")"
gz=(-H "Accept-Encoding: gzip, deflate, br")  # as browsers ask
run "POST /check_server" "$base/check_server" -s "$work/post.lua"
run "GET /rankings, gzip" "$base/rankings" "${gz[@]}"
run "GET /rankings?lang=kr, gzip" "$base/rankings?lang=kr" "${gz[@]}"
run "GET /rankings.json, gzip" "$base/rankings.json" "${gz[@]}"
run "GET /rankings, plain" "$base/rankings"
run "GET /player/<id>" "$base/player/$public_id"
