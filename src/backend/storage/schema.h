#pragma once

#include "backend/storage/sql_session.h"

namespace backend {

// Brings the database up to the newest schema version, one migration at a time, each in its own
// transaction. Safe to run from several server processes at once.
void Migrate(SqlSession& s);

int LatestSchemaVersion();

}  // namespace backend
