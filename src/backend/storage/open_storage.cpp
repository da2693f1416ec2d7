#include <stdexcept>

#include "backend/storage/pg_session.h"
#include "backend/storage/schema.h"
#include "backend/storage/sql_storage.h"
#include "backend/storage/sqlite_session.h"

namespace backend {

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

std::unique_ptr<Storage> OpenStorage(const std::string& url, int poolSize) {
    SessionPool::Factory factory;
    bool sqlite = false;
    if (StartsWith(url, "sqlite:")) {
        std::string path = url.substr(7);
        if (path.empty()) throw std::invalid_argument("sqlite: needs a file path");
        factory = [path] { return std::make_unique<SqliteSession>(path); };
        sqlite = true;
    } else if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) {
        factory = [url] { return std::make_unique<PgSession>(url); };
    } else {
        throw std::invalid_argument("unknown database URL (expected sqlite:PATH or postgresql://...)");
    }
    {
        auto first = factory();
        Migrate(*first);
    }
    return std::make_unique<SqlStorage>(factory, poolSize < 1 ? 1 : poolSize, sqlite);
}

}  // namespace backend
