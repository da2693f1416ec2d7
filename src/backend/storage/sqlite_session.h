#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>

#include "backend/storage/sql_session.h"

namespace backend {

// One SQLite connection in WAL mode with foreign keys on and a busy wait, so that several connections of
// one process (or several processes) share the file. Prepared statements are cached by their text.
class SqliteSession : public SqlSession {
public:
    explicit SqliteSession(const std::string& path);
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

private:
    sqlite3_stmt* Prepare(const std::string& sql);
    [[noreturn]] void Fail(int rc, const char* what);

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
};

}  // namespace backend
