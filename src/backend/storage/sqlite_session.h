#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "backend/storage/sql_session.h"

namespace backend {

// One SQLite connection in WAL mode with foreign keys on and a busy wait, so that several connections of
// one process (or several processes) share the file. Prepared statements are cached by their text.
class SqliteSession : public SqlSession {
public:
    // FlushOnCommit: COMMIT returns once the transaction is on the disk. FlushLater: COMMIT only writes
    // the log, and whoever answers for the transaction flushes it (WalFlush) before answering; the
    // database stays whole after a crash either way.
    enum class Sync { FlushOnCommit, FlushLater };
    explicit SqliteSession(const std::string& path, Sync sync = Sync::FlushOnCommit);
    ~SqliteSession() override;
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    Dialect dialect() const override { return Dialect::Sqlite; }
    SqlRows Exec(const std::string& sql, const std::vector<SqlValue>& params) override;
    void ExecScript(const std::string& sql) override;
    void Begin(bool write) override;
    void Commit() override;
    void Rollback() override;
    const char* ForUpdate() const override { return ""; }
    bool Healthy() override;
    // Where SQLite keeps this database's write-ahead log; "" when it keeps none.
    std::string WalPath() const;

private:
    // A prepared statement and where each of $1, $2, ... binds (0: the text does not use it).
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::vector<int> slots;
    };
    const Prepared& Prepare(const std::string& sql);
    [[noreturn]] void Fail(int rc, const char* what);

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, Prepared> m_cache;
};

}  // namespace backend
