/*
 * Reads a column as the type the caller asks for, converting from whatever the driver stored; NULL
 * gives zero or an empty string, and an index past the row throws.
 */
#include "backend/storage/sql_session.h"

#include <cstdlib>

namespace backend {

int64_t SqlRow::Int(size_t i) const {
    const SqlValue& v = values.at(i);
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    if (auto p = std::get_if<double>(&v)) return static_cast<int64_t>(*p);
    // Parsing stops at the first character that does not fit: "12.7" gives 12.
    if (auto p = std::get_if<std::string>(&v)) return std::strtoll(p->c_str(), nullptr, 10);
    return 0;
}

double SqlRow::Real(size_t i) const {
    const SqlValue& v = values.at(i);
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return static_cast<double>(*p);
    if (auto p = std::get_if<std::string>(&v)) return std::strtod(p->c_str(), nullptr);
    return 0.0;
}

std::string SqlRow::Text(size_t i) const {
    const SqlValue& v = values.at(i);
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
    // Fixed six decimals: 0.5 reads "0.500000".
    if (auto p = std::get_if<double>(&v)) return std::to_string(*p);
    return {};
}

}  // namespace backend
