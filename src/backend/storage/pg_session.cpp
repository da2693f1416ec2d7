#include "backend/storage/pg_session.h"

#include <pqxx/pqxx>

namespace backend {

namespace {

// The server's first line only: the DETAIL lines that follow can quote the values of a row.
std::string FirstLine(const char* what) {
    std::string s(what);
    size_t nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(0, nl);
}

// The SQLSTATE classes the storage reacts to; messages are kept but never carry parameters.
[[noreturn]] void Rethrow() {
    try {
        throw;
    } catch (const pqxx::integrity_constraint_violation& e) {
        throw SqlError(SqlError::Kind::Constraint, FirstLine(e.what()));
    } catch (const pqxx::serialization_failure& e) {
        throw SqlError(SqlError::Kind::Busy, FirstLine(e.what()));
    } catch (const pqxx::deadlock_detected& e) {
        throw SqlError(SqlError::Kind::Busy, FirstLine(e.what()));
    } catch (const pqxx::broken_connection& e) {
        throw SqlError(SqlError::Kind::Other, "connection lost: " + FirstLine(e.what()));
    } catch (const std::exception& e) {
        throw SqlError(SqlError::Kind::Other, FirstLine(e.what()));
    }
}

SqlRows Convert(const pqxx::result& r) {
    SqlRows rows;
    rows.reserve(r.size());
    for (const auto& prow : r) {
        SqlRow row;
        row.values.reserve(prow.size());
        for (const auto& field : prow) {
            if (field.is_null()) {
                row.values.emplace_back(std::monostate{});
            } else {
                // Text format: SqlRow converts on read, so integers and reals need no type map here.
                row.values.emplace_back(std::string(field.c_str(), field.size()));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

struct PgSession::Impl {
    std::unique_ptr<pqxx::connection> conn;
    std::unique_ptr<pqxx::work> tx;
};

PgSession::PgSession(const std::string& url) {
    try {
        m_impl = std::make_unique<Impl>();
        m_impl->conn = std::make_unique<pqxx::connection>(url);
    } catch (...) {
        Rethrow();
    }
}

PgSession::~PgSession() {
    m_impl->tx.reset();
    m_impl->conn.reset();
}

SqlRows PgSession::Exec(const std::string& sql, const std::vector<SqlValue>& params) {
    std::vector<std::string> texts(params.size());
    std::vector<const char*> ptrs(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
        const SqlValue& v = params[i];
        if (auto p = std::get_if<int64_t>(&v)) {
            texts[i] = std::to_string(*p);
        } else if (auto p = std::get_if<double>(&v)) {
            texts[i] = pqxx::to_string(*p);
        } else if (auto p = std::get_if<std::string>(&v)) {
            texts[i] = *p;
        } else {
            continue;  // stays a null pointer: SQL NULL
        }
        ptrs[i] = texts[i].c_str();
    }
    try {
        if (m_impl->tx)
            return Convert(m_impl->tx->exec_params(sql, pqxx::prepare::make_dynamic_params(ptrs)));
        // A lone statement commits by itself: one round trip instead of BEGIN, statement, COMMIT.
        pqxx::nontransaction w(*m_impl->conn);
        return Convert(w.exec_params(sql, pqxx::prepare::make_dynamic_params(ptrs)));
    } catch (...) {
        Rethrow();
    }
}

void PgSession::ExecScript(const std::string& sql) {
    try {
        if (m_impl->tx) {
            m_impl->tx->exec(sql);
            return;
        }
        pqxx::work w(*m_impl->conn);
        w.exec(sql);
        w.commit();
    } catch (...) {
        Rethrow();
    }
}

void PgSession::Begin(bool /*write*/) {
    try {
        m_impl->tx = std::make_unique<pqxx::work>(*m_impl->conn);
    } catch (...) {
        Rethrow();
    }
}

void PgSession::Commit() {
    try {
        auto tx = std::move(m_impl->tx);
        if (tx) tx->commit();
    } catch (...) {
        Rethrow();
    }
}

void PgSession::Rollback() {
    try {
        if (m_impl->tx) m_impl->tx->abort();
    } catch (...) {
    }
    m_impl->tx.reset();
}

bool PgSession::Healthy() {
    try {
        if (!m_impl->conn->is_open()) return false;
        return !Exec("SELECT 1", {}).empty();
    } catch (const SqlError&) {
        return false;
    }
}

}  // namespace backend
