/*
 * Holds room listings and client counts in ordered maps in memory. A room sits under the version
 * it was first published with, and a second map leads from its name to that place. Nothing here
 * locks, so threads sharing a directory must take turns.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "backend/realtime/matchmaking_directory.h"

namespace backend::realtime {

class MemoryDirectory : public MatchmakingDirectory {
public:
    void Publish(const RoomListing& room) override;
    void Remove(const std::string& name) override;
    std::optional<std::string> FindOpenRoom(const std::string& version) const override;
    int RoomCount() const override { return static_cast<int>(m_byName.size()); }

    void AddClient(const std::string& version, int delta) override;
    int ClientCount(const std::string& version) const override;

private:
    // version → rooms in the order they were first published
    std::map<std::string, std::map<uint64_t, RoomListing>> m_byVersion;
    std::map<std::string, std::pair<std::string, uint64_t>> m_byName;  // name → (version, order)
    std::map<std::string, int> m_clients;
    // Not reused: a room published again after its removal goes to the back.
    uint64_t m_nextOrder = 0;
};

}  // namespace backend::realtime
