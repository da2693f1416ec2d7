// Number texts as the screens write them.
#pragma once

#include <cstdint>
#include <string>

namespace numtext {

// Thousands separators: 1234567 -> "1,234,567", -1200 -> "-1,200".
std::string Grouped(int64_t v);
// No decimals, halves away from zero: 2.5 -> "3", -4.4 -> "-4".
std::string Fixed0(float v);
// The shortest text of a float: 4600 -> "4600", 12.5 -> "12.5".
std::string Plain(float v);

}  // namespace numtext
