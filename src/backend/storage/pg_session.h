#pragma once

#include <memory>
#include <string>

#include "backend/storage/sql_session.h"

namespace backend {

// One PostgreSQL connection through libpq, each statement text prepared once on it. Statements outside
// Begin/Commit run in their own implicit transaction; inside, in one read-committed transaction with
// row locks taken by FOR UPDATE.
class PgSession : public SqlSession {
public:
    explicit PgSession(const std::string& url);
    ~PgSession() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    SqlRows Exec(const std::string& sql, const std::vector<SqlValue>& params) override;
    void ExecScript(const std::string& sql) override;
    void Begin(bool write) override;
    void Commit() override;
    void Rollback() override;
    const char* ForUpdate() const override { return " FOR UPDATE"; }
    bool Healthy() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace backend
