// A thin driver seam under the storage: one connection that runs parameterised SQL and hands back rows
// of values. SQLite and PostgreSQL each implement it; everything above speaks only this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace backend {

enum class Dialect { Sqlite, Postgres };

// A bound parameter or a column value. Parameters are always bound, never pasted into the text.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

struct SqlRow {
    std::vector<SqlValue> values;
    int64_t Int(size_t i) const;
    double Real(size_t i) const;
    std::string Text(size_t i) const;
    bool IsNull(size_t i) const { return std::holds_alternative<std::monostate>(values.at(i)); }
};

using SqlRows = std::vector<SqlRow>;

// Thrown for driver failures; the message never carries parameter values.
class SqlError : public std::runtime_error {
public:
    enum class Kind { Other, Busy, Constraint };
    SqlError(Kind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual Dialect dialect() const = 0;
    // Placeholders are written $1, $2, ... in both dialects.
    virtual SqlRows Exec(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs a script of several statements without parameters (schema migrations).
    virtual void ExecScript(const std::string& sql) = 0;
    // A write transaction takes the write lock at once (SQLite) so that read-then-update stays atomic.
    virtual void Begin(bool write) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Row lock suffix for a SELECT inside a write transaction ("" where the whole database is locked).
    virtual const char* ForUpdate() const = 0;
    virtual bool Healthy() = 0;
};

}  // namespace backend
