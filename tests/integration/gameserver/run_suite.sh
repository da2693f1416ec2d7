#!/usr/bin/env bash
# Runs the game server suite on one database: run_suite.sh sqlite|postgres SERVER SUITE [STORAGE_TESTS]
set -euo pipefail
kind=$1 server=$2 suite=$3 storage_tests=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
export BILLIARDS_SERVER=$server

if [ "$kind" = sqlite ]; then
  export BILLIARDS_IT_DB=sqlite
  exec "$suite"
fi

dir=$(mktemp -d /tmp/billiards-pg.XXXXXX)
chmod 755 "$dir"
trap '"$here/pg_cluster.sh" stop "$dir"' EXIT
set +e
url=$("$here/pg_cluster.sh" start "$dir")
rc=$?
set -e
if [ $rc -eq 77 ]; then echo "PostgreSQL not installed: skipped"; exit 77; fi
[ $rc -eq 0 ] || exit $rc
export BILLIARDS_IT_DB=$url
if [ -n "$storage_tests" ]; then
  BILLIARDS_TEST_PG=$url "$storage_tests" --gtest_filter='*/1:PgPipelineTest.*'
fi
"$suite"
