// Whether the device can reach any network at all (no request is made).
#pragma once

#include <string_view>

// True when some interface other than loopback is up with an address, or when the server itself is on
// this machine (the loopback address or "localhost").
bool NetworkReachable(std::string_view serverUrl);
