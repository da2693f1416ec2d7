#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine::net {

// A typed argument of a remote call or a creation value of a networked object.
// The variant index plus one is the type tag on the wire.
using NetValue = std::variant<int32_t, float, bool, std::string, std::vector<uint8_t>>;
using NetValues = std::vector<NetValue>;

// Readable form for logs and the test client, e.g. i:3 f:0.5 b:1 s:kr y:4 bytes.
std::string DescribeValue(const NetValue& v);

}  // namespace engine::net
