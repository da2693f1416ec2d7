#!/usr/bin/env bash
# Board replies of billiards-server on a big season: N players and M match results written straight
# into a fresh SQLite database, then "/leaderboard" and "/my_ranking" of each period under wrk; prints
# the p50/p99 latency of each.
#   bench/board_bench.sh [--players N] [--results M] [--seconds S] [--connections C]
# Needs wrk and sqlite3; builds billiards-server into $BUILD_DIR (default build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
players=100000 results=1000000 seconds=5 connections=4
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
cmake --build "$build" --target billiards-server >/tmp/billiards-board-bench-build.log 2>&1 || [ -x "$server_bin" ]

work=$(mktemp -d /tmp/billiards-board-bench.XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
db=$work/bench.db

start=$(date +%s.%N)
source "$root/bench/season_db.sh"
write_season "$db"
echo "season: $players players, $results results written in $(echo "$(date +%s.%N) - $start" | bc) s"

port=$(( 20000 + RANDOM % 12000 ))
"$server_bin" --listen "127.0.0.1:$port" --db "sqlite:$db" --mail "outbox:$work/outbox" --log-level warn \
  >"$work/server.log" 2>&1 &
server_pid=$!
base=http://127.0.0.1:$port
for _ in $(seq 1 200); do curl -sf "$base/healthz" >/dev/null 2>&1 && break; sleep 0.05; done

me=$(( players / 2 ))
run() {  # name path body
  cat >"$work/post.lua" <<LUA
wrk.method = "POST"
wrk.body = "$3"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
  local out
  out=$(wrk -t "$(( connections < 2 ? 1 : 2 ))" -c "$connections" -d "${seconds}s" --latency -s "$work/post.lua" "$base$2")
  printf '%-24s p50 %-9s p99 %-9s %s req/s\n' "$1" \
    "$(awk '$1=="50%"{print $2}' <<<"$out")" "$(awk '$1=="99%"{print $2}' <<<"$out")" \
    "$(awk '/Requests\/sec/{print $2}' <<<"$out")"
}
# The first board request of each period builds the whole board (kept until a result changes it).
for type in 0 1 2; do
  echo "first /leaderboard type $type (builds the board): $(curl -s -o /dev/null -w '%{time_total}' \
    -d "mode=record_3_ball&type=$type" "$base/leaderboard") s"
done
# One reply of each, to see that they carry rows rather than an error.
echo "sample /leaderboard: $(curl -s -d "mode=record_3_ball&type=0" "$base/leaderboard" | head -c 120)"
echo "sample /my_ranking: $(curl -s -d "idx=$me&member_id=bench-$me&mode=record_3_ball&type=0" "$base/my_ranking" | head -c 160)"
for type in 0 1 2; do
  run "/leaderboard type $type" /leaderboard "mode=record_3_ball&type=$type"
  run "/my_ranking type $type" /my_ranking "idx=$me&member_id=bench-$me&mode=record_3_ball&type=$type"
done
