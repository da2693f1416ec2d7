// The address check of the e-mail log-in: local part, "@", then a host name whose last label has two
// to four letters or a dotted IPv4 address. Written out by hand because the equivalent regular
// expression backtracks exponentially: a 75-character address stalled the game for seconds.
#pragma once

#include <string_view>

bool IsEmailAddress(std::string_view address);
