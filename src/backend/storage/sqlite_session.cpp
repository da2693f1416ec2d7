#include "backend/storage/sqlite_session.h"

#include <string>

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

SqliteSession::SqliteSession(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError(SqlError::Kind::Other, "cannot open sqlite database: " + msg);
    }
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 1);
    // FULL: an answered update survives a crash of the machine, not only of the process.
    ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

SqliteSession::~SqliteSession() {
    for (auto& [sql, stmt] : m_cache) sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

void SqliteSession::Fail(int rc, const char* what) {
    throw SqlError(KindOf(rc), std::string(what) + ": " + sqlite3_errmsg(m_db));
}

sqlite3_stmt* SqliteSession::Prepare(const std::string& sql) {
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "prepare");
    m_cache.emplace(sql, stmt);
    return stmt;
}

SqlRows SqliteSession::Exec(const std::string& sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* stmt = Prepare(sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
        std::string name = "$" + std::to_string(i + 1);
        int at = sqlite3_bind_parameter_index(stmt, name.c_str());
        if (at == 0) continue;
        const SqlValue& v = params[i];
        int rc = SQLITE_OK;
        if (auto p = std::get_if<int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, at, *p);
        } else if (auto p = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, at, *p);
        } else if (auto p = std::get_if<std::string>(&v)) {
            rc = sqlite3_bind_text(stmt, at, p->data(), static_cast<int>(p->size()), SQLITE_TRANSIENT);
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

void SqliteSession::Begin(bool write) {
    ExecScript(write ? "BEGIN IMMEDIATE" : "BEGIN");
}
void SqliteSession::Commit() {
    ExecScript("COMMIT");
}
void SqliteSession::Rollback() {
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteSession::Healthy() {
    try {
        return !Exec("SELECT 1", {}).empty();
    } catch (const SqlError&) {
        return false;
    }
}

}  // namespace backend
