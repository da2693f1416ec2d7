#include <stdexcept>

#include "backend/storage/pg_pipeline.h"
#include "backend/storage/pg_session.h"
#include "backend/storage/schema.h"
#include "backend/storage/sql_storage.h"
#include "backend/storage/sqlite_session.h"
#include "backend/storage/wal_flush.h"

namespace backend {

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

std::unique_ptr<Storage> OpenStorage(const std::string& url, int poolSize) {
    SessionPool::Factory factory;
    SqlStorage::AsyncFactory asyncReads;
    std::string sqlitePath;
    if (StartsWith(url, "sqlite:")) {
        sqlitePath = url.substr(7);
        if (sqlitePath.empty()) throw std::invalid_argument("sqlite: needs a file path");
        factory = [path = sqlitePath] { return std::make_unique<SqliteSession>(path); };
    } else if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) {
        factory = [url] { return std::make_unique<PgSession>(url); };
        // A PostgreSQL read is a round trip to another process: an event loop keeps serving while it is out.
        asyncReads = [url](boost::asio::io_context& loop) { return std::make_unique<PgPipeline>(loop, url); };
    } else {
        throw std::invalid_argument("unknown database URL (expected sqlite:PATH or postgresql://...)");
    }
    std::unique_ptr<GroupCommit> writes;
    {
        auto first = factory();
        Migrate(*first);
        if (!sqlitePath.empty()) {
            // The batches' commits only write the log; the group commit flushes it before answering,
            // outside the write lock. Without a log each commit flushes itself.
            const std::string wal = static_cast<SqliteSession&>(*first).WalPath();
            GroupCommit::Flush flush;
            if (!wal.empty()) flush = [f = std::make_shared<WalFlush>(wal)] { f->Flush(); };
            writes = std::make_unique<GroupCommit>(
                [path = sqlitePath, later = !wal.empty()] {
                    return std::make_unique<SqliteSession>(
                        path, later ? SqliteSession::Sync::FlushLater : SqliteSession::Sync::FlushOnCommit);
                },
                std::move(flush));
        }
    }
    return std::make_unique<SqlStorage>(factory, poolSize < 1 ? 1 : poolSize, std::move(writes),
                                        std::move(asyncReads));
}

}  // namespace backend
