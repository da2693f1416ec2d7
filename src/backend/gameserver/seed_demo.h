// Fills a local database with made-up players and match results, so the boards and the profile look
// like a season in progress (local play, screenshots, benchmarks). Never for a production database:
// the command refuses unless the database is a local SQLite file or --dev is given.
#pragma once

#include <cstdint>
#include <string>

#include "backend/storage/storage.h"

namespace backend {

struct SeedOptions {
    int players = 200;
    int resultsPerPlayer = 10;  // on average; each player gets 1 .. 2x this
    uint64_t seed = 1;
    int offsetMinutes = 0;  // the boards' time zone
};

struct SeedReport {
    int64_t accounts = 0;
    int64_t results = 0;
    double seconds = 0;
};

// Why seeding this database is refused, or empty when it may go ahead.
std::string SeedRefusal(const std::string& dbUrl, bool dev);

SeedReport SeedDemo(Storage& storage, const SeedOptions& options, int64_t now);

}  // namespace backend
