#include "backend/storage/pg_session.h"

#include <cstring>
#include <unordered_map>

#include "backend/storage/pg_result.h"

namespace backend {

namespace {

// Statements kept prepared on one connection; beyond this many texts the rest run unnamed, so no
// caller building its text can grow a connection's memory without bound.
constexpr size_t kMaxPrepared = 1024;

struct ResultGuard {
    PGresult* r;
    explicit ResultGuard(PGresult* res) : r(res) {}
    ~ResultGuard() { PQclear(r); }
    ResultGuard(const ResultGuard&) = delete;
    ResultGuard& operator=(const ResultGuard&) = delete;
};

}  // namespace

struct PgSession::Impl {
    PGconn* conn = nullptr;
    bool inTx = false;
    bool beginPending = false;  // BEGIN not sent yet: it goes with the transaction's first statement
    std::unordered_map<std::string, std::string> prepared;  // SQL text -> statement name
    size_t named = 0;                                       // names handed out, never reused

    // Throws the SqlError of a failed result (or of no result at all), with the SQLSTATE classes the
    // storage reacts to; the message never carries parameters.
    [[noreturn]] void Fail(const PGresult* r) const { throw pg::ErrorOf(conn, r); }

    void Check(const PGresult* r) const {
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(r);
    }

    void Simple(const char* sql) {
        ResultGuard r(PQexec(conn, sql));
        Check(r.r);
    }

    // Sends the BEGIN held back and the statement in one round trip (a pipeline), and hands back the
    // statement's result; a failed BEGIN is thrown.
    PGresult* BeginAnd(const char* name, const std::string& sql, int n, const char* const* values) {
        beginPending = false;
        if (PQenterPipelineMode(conn) != 1) Fail(nullptr);
        const bool sent =
            PQsendQueryParams(conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
            (name ? PQsendQueryPrepared(conn, name, n, values, nullptr, nullptr, 0)
                  : PQsendQueryParams(conn, sql.c_str(), n, nullptr, values, nullptr, nullptr, 0)) == 1 &&
            PQpipelineSync(conn) == 1;
        PGresult* results[2] = {nullptr, nullptr};
        if (sent) {
            // Each query's result is followed by a null; the sync's own result ends the pipeline.
            for (PGresult*& r : results) {
                r = PQgetResult(conn);
                if (!r) break;  // the connection failed
                while (PGresult* extra = PQgetResult(conn)) PQclear(extra);
            }
            if (results[1]) {
                while (PGresult* r = PQgetResult(conn)) {
                    const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
                    PQclear(r);
                    if (synced) break;
                }
            }
        }
        PQexitPipelineMode(conn);
        ResultGuard begin(results[0]);
        if (!sent || !results[1] || PQresultStatus(results[0]) != PGRES_COMMAND_OK) {
            PQclear(results[1]);
            Fail(results[0]);
        }
        return results[1];
    }

    // The name of the statement prepared for this text, preparing it once per connection: the
    // server then parses and plans it once instead of on every call. Null past the limit.
    const char* Prepared(const std::string& sql, int nParams) {
        auto it = prepared.find(sql);
        if (it != prepared.end()) return it->second.c_str();
        if (prepared.size() >= kMaxPrepared) return nullptr;
        std::string name = "q" + std::to_string(named++);
        ResultGuard r(PQprepare(conn, name.c_str(), sql.c_str(), nParams, nullptr));
        Check(r.r);
        return prepared.emplace(sql, std::move(name)).first->second.c_str();
    }
};

PgSession::PgSession(const std::string& url) : m_impl(std::make_unique<Impl>()) {
    m_impl->conn = PQconnectdb(url.c_str());
    if (!m_impl->conn) throw SqlError(SqlError::Kind::Other, "connection lost: out of memory");
    if (PQstatus(m_impl->conn) != CONNECTION_OK) {
        std::string what = "connection lost: " + pg::FirstLine(PQerrorMessage(m_impl->conn));
        PQfinish(m_impl->conn);
        m_impl->conn = nullptr;
        throw SqlError(SqlError::Kind::Other, what);
    }
    // The server's notices ("already exists, skipping" on every start) are no news to anyone.
    PQsetNoticeProcessor(
        m_impl->conn, [](void*, const char*) {}, nullptr);
}

PgSession::~PgSession() {
    if (m_impl->conn) PQfinish(m_impl->conn);  // an open transaction ends with the connection
}

SqlRows PgSession::Exec(const std::string& sql, const std::vector<SqlValue>& params) {
    const pg::Params texts(params);
    const char* const* values = texts.values.data();
    // Outside Begin/Commit a lone statement commits by itself: one round trip.
    const int n = static_cast<int>(params.size());
    for (int attempt = 0;; ++attempt) {
        const char* name = m_impl->Prepared(sql, n);
        ResultGuard r(m_impl->beginPending ? m_impl->BeginAnd(name, sql, n, values)
                      : name
                          ? PQexecPrepared(m_impl->conn, name, n, values, nullptr, nullptr, 0)
                          : PQexecParams(m_impl->conn, sql.c_str(), n, nullptr, values, nullptr, nullptr, 0));
        const ExecStatusType st = r.r ? PQresultStatus(r.r) : PGRES_FATAL_ERROR;
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return pg::Convert(r.r);
        // Another server changed a table's columns under a kept statement ("cached plan must not
        // change result type"): prepare it afresh, at once when no transaction was spoiled by it.
        const char* state = r.r ? PQresultErrorField(r.r, PG_DIAG_SQLSTATE) : nullptr;
        if (name && state && std::strcmp(state, "0A000") == 0) {
            m_impl->prepared.erase(sql);
            if (!m_impl->inTx && attempt == 0) continue;
        }
        m_impl->Fail(r.r);
    }
}

void PgSession::ExecScript(const std::string& sql) {
    if (m_impl->beginPending) {
        m_impl->beginPending = false;
        m_impl->Simple("BEGIN");
    }
    if (m_impl->inTx) {
        m_impl->Simple(sql.c_str());
        return;
    }
    m_impl->Simple("BEGIN");
    try {
        m_impl->Simple(sql.c_str());
        m_impl->Simple("COMMIT");
    } catch (...) {
        PQclear(PQexec(m_impl->conn, "ROLLBACK"));
        throw;
    }
}

void PgSession::Begin(bool /*write*/) {
    // Held back until the first statement, which takes it along: one round trip fewer.
    m_impl->inTx = true;
    m_impl->beginPending = true;
}

void PgSession::Commit() {
    if (!m_impl->inTx) return;
    m_impl->inTx = false;
    if (m_impl->beginPending) {  // nothing ran: nothing to commit
        m_impl->beginPending = false;
        return;
    }
    ResultGuard r(PQexec(m_impl->conn, "COMMIT"));
    m_impl->Check(r.r);
    // COMMIT of a transaction that had failed answers ROLLBACK: nothing was written.
    if (std::strcmp(PQcmdStatus(r.r), "ROLLBACK") == 0)
        throw SqlError(SqlError::Kind::Other, "the transaction was rolled back");
}

void PgSession::Rollback() {
    if (!m_impl->inTx) return;
    m_impl->inTx = false;
    if (m_impl->beginPending) {
        m_impl->beginPending = false;
        return;
    }
    PQclear(PQexec(m_impl->conn, "ROLLBACK"));
}

bool PgSession::Healthy() {
    if (PQstatus(m_impl->conn) != CONNECTION_OK) return false;
    try {
        return !Exec("SELECT 1", {}).empty();
    } catch (const SqlError&) {
        return false;
    }
}

}  // namespace backend
