#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace backend::realtime {

using SessionId = uint32_t;

enum class Delivery { Reliable, Stream };

// Where a room's messages go: the server sends them through ENet, tests collect them.
class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void Send(std::span<const SessionId> to, std::span<const uint8_t> bytes, Delivery delivery) = 0;
};

}  // namespace backend::realtime
