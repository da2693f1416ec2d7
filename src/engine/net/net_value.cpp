/*
 * Turns a value into short tagged text for people to read, picking the format by the type the
 * variant holds.
 */
#include "engine/net/net_value.h"

#include <fmt/format.h>

namespace engine::net {

std::string DescribeValue(const NetValue& v) {
    struct Visitor {
        std::string operator()(int32_t i) const { return fmt::format("i:{}", i); }
        std::string operator()(float f) const { return fmt::format("f:{}", f); }
        std::string operator()(bool b) const { return fmt::format("b:{}", b ? 1 : 0); }
        std::string operator()(const std::string& s) const { return fmt::format("s:{}", s); }
        // Gives the length, not the content: three bytes become y:3.
        std::string operator()(const std::vector<uint8_t>& b) const { return fmt::format("y:{}", b.size()); }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace engine::net
