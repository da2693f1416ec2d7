#include "backend/storage/sqlite_session.h"

#include <cstdlib>
#include <string>

#include "backend/storage/wal_write_batch.h"

namespace backend {

namespace {

SqlError::Kind KindOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SqlError::Kind::Busy;
        case SQLITE_CONSTRAINT:
            return SqlError::Kind::Constraint;
        default:
            return SqlError::Kind::Other;
    }
}

}  // namespace

SqliteSession::SqliteSession(const std::string& path, Sync sync) {
    static const bool kConfigured = [] {
        // SQLite's memory statistics take one process-wide lock on every allocation, which every
        // connection's thread then queues for; nothing here reads them.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        // A savepoint's undo pages stay in memory, in small pieces: with a spill size the whole size is
        // taken and given back per savepoint, and giving it back trims the heap (a TLB shootdown on
        // every core the process runs on), once per write of a group commit.
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1);
        return true;
    }();
    (void)kConfigured;
    // The connection whose commits someone else flushes is the one writing connection: its log frames
    // go out in one write a commit.
    const char* vfs = sync == Sync::FlushLater ? WalWriteBatchVfs() : nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc != SQLITE_OK) {
        std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError(SqlError::Kind::Other, "cannot open sqlite database: " + msg);
    }
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 1);
    // FULL: an answered update survives a crash of the machine, not only of the process. NORMAL still
    // flushes the log before a checkpoint copies it into the database, so nothing is ever torn.
    ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    // Only a write-ahead log can be flushed after the commit; a database that refused the mode (one in
    // memory, a file system without shared memory) keeps flushing on commit.
    if (sync == Sync::FlushLater && !WalPath().empty()) {
        // The one writing connection also copies the log into the database less often: a page written
        // by many commits is copied once per checkpoint, and each checkpoint costs two flushes.
        ExecScript("PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=10000;");
    }
}

SqliteSession::~SqliteSession() {
    for (auto& [sql, prepared] : m_cache) sqlite3_finalize(prepared.stmt);
    sqlite3_close(m_db);
}

void SqliteSession::Fail(int rc, const char* what) {
    throw SqlError(KindOf(rc), std::string(what) + ": " + sqlite3_errmsg(m_db));
}

const SqliteSession::Prepared& SqliteSession::Prepare(const std::string& sql) {
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) return it->second;
    Prepared p;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &p.stmt, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "prepare");
    for (int at = 1; at <= sqlite3_bind_parameter_count(p.stmt); ++at) {
        const char* name = sqlite3_bind_parameter_name(p.stmt, at);
        if (!name || name[0] != '$') continue;
        const int number = std::atoi(name + 1);
        if (number < 1) continue;
        if (p.slots.size() < static_cast<size_t>(number)) p.slots.resize(static_cast<size_t>(number), 0);
        p.slots[static_cast<size_t>(number - 1)] = at;
    }
    return m_cache.emplace(sql, std::move(p)).first->second;
}

SqlRows SqliteSession::Exec(const std::string& sql, const std::vector<SqlValue>& params) {
    const Prepared& prepared = Prepare(sql);
    sqlite3_stmt* stmt = prepared.stmt;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size() && i < prepared.slots.size(); ++i) {
        const int at = prepared.slots[i];
        if (at == 0) continue;
        const SqlValue& v = params[i];
        int rc = SQLITE_OK;
        if (auto p = std::get_if<int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, at, *p);
        } else if (auto p = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, at, *p);
        } else if (auto p = std::get_if<std::string>(&v)) {
            // params outlive the statement's steps, and the next use clears the bindings first.
            rc = sqlite3_bind_text(stmt, at, p->data(), static_cast<int>(p->size()), SQLITE_STATIC);
        } else {
            rc = sqlite3_bind_null(stmt, at);
        }
        if (rc != SQLITE_OK) Fail(rc, "bind");
    }
    SqlRows rows;
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            sqlite3_reset(stmt);
            Fail(rc, ("step [" + sql.substr(0, 60) + "]").c_str());
        }
        SqlRow row;
        int n = sqlite3_column_count(stmt);
        row.values.reserve(n);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row.values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    row.values.emplace_back(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_NULL:
                    row.values.emplace_back(std::monostate{});
                    break;
                default: {
                    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    int len = sqlite3_column_bytes(stmt, c);
                    row.values.emplace_back(std::string(text ? text : "", len));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
}

void SqliteSession::ExecScript(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw SqlError(KindOf(rc), "script: " + msg);
    }
}

// Through the statement cache: a script would be parsed again for every transaction.
void SqliteSession::Begin(bool write) {
    static const std::string kWrite = "BEGIN IMMEDIATE", kRead = "BEGIN";
    Exec(write ? kWrite : kRead, {});
}
void SqliteSession::Commit() {
    static const std::string kCommit = "COMMIT";
    Exec(kCommit, {});
}
void SqliteSession::Rollback() {
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SqliteSession::WalPath() const {
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        wal = mode && std::string(mode) == "wal";
    }
    sqlite3_finalize(stmt);
    const char* name = sqlite3_db_filename(m_db, "main");
    if (!wal || !name || !*name) return "";
    const char* path = sqlite3_filename_wal(name);
    return path ? path : "";
}

bool SqliteSession::Healthy() {
    try {
        return !Exec("SELECT 1", {}).empty();
    } catch (const SqlError&) {
        return false;
    }
}

}  // namespace backend
