// Percent-encoding of form names and values (application/x-www-form-urlencoded, UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Every byte but A-Z a-z 0-9 - _ . ~ becomes %XX (space too: "+" would be ambiguous for a reader that
// takes it literally).
std::string UrlEncode(std::string_view text);

}  // namespace engine
