#pragma once

#include "backend/storage/sql_session.h"

namespace backend {

// Brings the database up to the newest schema version, one migration at a time, each in its own
// transaction. Safe to run from several server processes at once.
void Migrate(SqlSession& s);
// The same, stopping at the given version: a database as an older server left it.
void MigrateTo(SqlSession& s, int version);

int LatestSchemaVersion();

}  // namespace backend
