/*
 * Turns bound parameters into the C strings libpq takes, and a PGresult back into rows or a
 * SqlError. Params owns the texts its pointer array refers to, so it must outlive the libpq call
 * reading that array. Neither Convert nor ErrorOf clears the result it is given; that stays with
 * the caller.
 */
#include "backend/storage/pg_result.h"

#include <cstdio>
#include <string_view>

namespace backend::pg {

std::string FirstLine(const char* what) {
    std::string s(what ? what : "");
    size_t nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(0, nl);
}

// Both vectors get their full size up front, so no string moves while pointers to the earlier ones
// are being collected.
Params::Params(const std::vector<SqlValue>& params) : texts(params.size()), values(params.size(), nullptr) {
    for (size_t i = 0; i < params.size(); ++i) {
        const SqlValue& v = params[i];
        if (auto p = std::get_if<int64_t>(&v)) {
            texts[i] = std::to_string(*p);
        } else if (auto p = std::get_if<double>(&v)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.17g", *p);  // round-trips every double
            texts[i] = buf;
        } else if (auto p = std::get_if<std::string>(&v)) {
            texts[i] = *p;
        } else {
            continue;  // stays a null pointer: SQL NULL
        }
        values[i] = texts[i].c_str();
    }
}

Params::Params(Params&& other) noexcept : texts(std::move(other.texts)), values(std::move(other.values)) {
    // A moved short string changes its address: point at the new copies.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) values[i] = texts[i].c_str();
}

SqlRows Convert(const PGresult* r) {
    const int n = PQntuples(r), cols = PQnfields(r);
    SqlRows rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& values = rows[static_cast<size_t>(i)].values;
        values.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            // PQgetvalue gives an empty string for NULL as well, so the null flag is what keeps
            // the two apart.
            if (PQgetisnull(r, i, c)) {
                values.emplace_back(std::monostate{});
            } else {
                // Text format: SqlRow converts on read, so integers and reals need no type map here.
                values.emplace_back(
                    std::string(PQgetvalue(r, i, c), static_cast<size_t>(PQgetlength(r, i, c))));
            }
        }
    }
    return rows;
}

SqlError ErrorOf(PGconn* conn, const PGresult* r) {
    // Comes before the look at the result, so a lost connection is reported as such whatever
    // result it left.
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return SqlError(SqlError::Kind::Other,
                        "connection lost: " + FirstLine(conn ? PQerrorMessage(conn) : "no connection"));
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string what = FirstLine(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    std::string_view code = state ? state : "";
    // Class 23 is integrity violations: a duplicate key, 23505, becomes Constraint. Without a
    // SQLSTATE the code is empty and falls through to Other.
    if (code.substr(0, 2) == "23") return SqlError(SqlError::Kind::Constraint, what);
    // Serialization failure and deadlock: the same transaction may succeed when run again.
    if (code == "40001" || code == "40P01") return SqlError(SqlError::Kind::Busy, what);
    return SqlError(SqlError::Kind::Other, what);
}

}  // namespace backend::pg
