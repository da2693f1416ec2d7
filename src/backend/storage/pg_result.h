// What the blocking and the pipelined PostgreSQL connections share: parameters as text, rows out of a
// result, and the error a failed result stands for.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "backend/storage/sql_session.h"

namespace backend::pg {

// The server's first line only: the DETAIL lines that follow can quote the values of a row.
std::string FirstLine(const char* what);

// Parameters in libpq's text format; a null pointer is SQL NULL. `values` points into `texts`.
struct Params {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    explicit Params(const std::vector<SqlValue>& params);
    Params(Params&& other) noexcept;
    Params(const Params&) = delete;
    Params& operator=(const Params&) = delete;
    int count() const { return static_cast<int>(values.size()); }
};

SqlRows Convert(const PGresult* r);

// The SqlError of a failed result (or of none at all), with the SQLSTATE classes the storage reacts to;
// a connection that is gone reads "connection lost: ...".
SqlError ErrorOf(PGconn* conn, const PGresult* r);

}  // namespace backend::pg
