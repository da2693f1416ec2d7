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

# The schema as the server makes it (a seed of no players only migrates), then the season in bulk.
"$server_bin" seed-demo --players 0 --db "sqlite:$db" --log-level warn
now=$(date +%s)
start=$(date +%s.%N)
sqlite3 "$db" <<SQL
PRAGMA synchronous=OFF;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $players)
INSERT INTO accounts (member_id, stat, nickname, pic, flag, region, device, created_at)
SELECT 'bench-' || i, 100, 'Player' || i, 1 + i % 8, 'kr', 'kr', 'bench', $now - 86400 * 90 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $results - 1)
INSERT INTO match_results (idx, mode, win, miss, highrun, bankshot, score, inning, exp, chip, at)
SELECT 1 + abs(random()) % $players, CASE WHEN abs(random()) % 4 = 0 THEN 1 ELSE 0 END, abs(random()) % 2,
       abs(random()) % 10, 1 + abs(random()) % 8, abs(random()) % 3, abs(random()) % 40, 10 + abs(random()) % 30,
       2, 0, $now - abs(random()) % (60 * 86400) FROM n;
INSERT INTO game_stats (idx, mode, total, win, miss, highrun, bankshot, score, inning)
SELECT idx, mode, count(*), sum(win), sum(miss), max(highrun), sum(bankshot), sum(score), sum(inning)
FROM match_results GROUP BY idx, mode;
INSERT INTO period_stats (kind, start, mode, idx, win, inning, score)
SELECT 1, at - at % 86400 - ((at / 86400 + 3) % 7) * 86400 AS s, mode, idx, sum(win), sum(inning), sum(score)
FROM match_results GROUP BY s, mode, idx;
INSERT INTO period_stats (kind, start, mode, idx, win, inning, score)
SELECT 2, CAST(strftime('%s', date(at, 'unixepoch', 'start of month')) AS INTEGER) AS s, mode, idx, sum(win),
       sum(inning), sum(score)
FROM match_results GROUP BY s, mode, idx;
COMMIT;
ANALYZE;
SQL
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
