/*
 * Counts whole seconds from frame time, shows them as a label, and packs the count into four
 * bytes, lowest first, for other devices to read back.
 */
#include "game/multiplayer/match_clock.h"

#include <cstdio>

bool MatchClock::Tick(float dt, bool counts) {
    if (!counts) return false;
    m_fAccum += dt;
    if (m_fAccum < 1) return false;
    // Keeps the fraction: 1.25 leaves 0.25. One call adds one second at most, even after a longer
    // frame.
    m_fAccum -= 1;
    ++m_iTimeCount;
    return true;
}

std::string MatchClock::Label() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m_iTimeCount / 60, m_iTimeCount % 60);
    return buf;
}

void MatchClock::Write(int seconds, std::vector<uint8_t>& out) {
    auto u = static_cast<uint32_t>(seconds);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

std::optional<int> MatchClock::Read(std::span<const uint8_t> data) {
    if (data.size() != 4) return std::nullopt;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(data[size_t(i)]) << (8 * i);
    auto v = static_cast<int32_t>(u);
    // Counts above 2147483647 come out negative here and are refused.
    if (v < 0) return std::nullopt;
    return v;
}

void MatchClock::Serialize(std::vector<uint8_t>& out) const {
    Write(m_iTimeCount, out);
}

bool MatchClock::Receive(std::span<const uint8_t> data) {
    auto v = Read(data);
    if (!v) return false;
    m_iTimeCount = *v;
    return true;
}
