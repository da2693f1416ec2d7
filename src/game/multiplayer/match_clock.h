// The match's game clock online: whole seconds counted only on the device that owns the manager
// object (or offline), written to the others each network tick as one 32-bit integer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class MatchClock {
public:
    // Adds frame time on the counting device; true when a second was added.
    bool Tick(float dt, bool counts);
    int Seconds() const { return m_iTimeCount; }
    std::string Label() const;  // "mm:ss"

    // The per-tick record on its own, for a clock kept elsewhere (the match controller's).
    static void Write(int seconds, std::vector<uint8_t>& out);
    static std::optional<int> Read(std::span<const uint8_t> data);

    void Serialize(std::vector<uint8_t>& out) const;
    // A tick from the owner; false (and unchanged) when it is not one 32-bit count of seconds.
    bool Receive(std::span<const uint8_t> data);

private:
    int m_iTimeCount = 0;
    float m_fAccum = 0;
};
