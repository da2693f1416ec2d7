# Sourced by the board and web benches: write_season DB writes a season of $players accounts and
# $results match results straight into a fresh SQLite database, with the boards' period rows.
write_season() {
  local db=$1
  # The schema as the server makes it (a seed of no players only migrates), then the season in bulk.
  "$server_bin" seed-demo --players 0 --db "sqlite:$db" --log-level warn
  local now
  now=$(date +%s)
  sqlite3 "$db" <<SQL
PRAGMA synchronous=OFF;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $players)
INSERT INTO accounts (member_id, stat, nickname, pic, flag, region, device, created_at, public_id, level)
SELECT 'bench-' || i, 100, 'Player' || i, 1 + i % 8, 'kr', 'kr', 'bench', $now - 86400 * 90,
       lower(hex(randomblob(8))), 1 + i % 40 FROM n;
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
}
