// Member ids, e-mail codes and tickets: drawn from the operating system's secure random source, and
// kept on disk only as hashes where the server never has to hand them back.
#pragma once

#include <string>
#include <string_view>

namespace backend {

std::string RandomHex(size_t bytes);  // throws when the OS cannot supply randomness
std::string NewMemberId();            // 128 bits
std::string NewTicket();              // 128 bits
std::string NewEmailCode();           // six digits, uniform
std::string Sha256Hex(std::string_view data);
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace backend
