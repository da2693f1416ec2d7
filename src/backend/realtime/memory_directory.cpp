/*
 * Files rooms by version and order of publication, so a search walks one version's rooms only,
 * oldest first. Publish and Remove find a room's entry through the name map, and the two maps must
 * change together.
 */
#include "backend/realtime/memory_directory.h"

namespace backend::realtime {

void MemoryDirectory::Publish(const RoomListing& room) {
    auto it = m_byName.find(room.name);
    if (it == m_byName.end()) {
        uint64_t order = m_nextOrder++;
        m_byName[room.name] = {room.version, order};
        m_byVersion[room.version][order] = room;
    } else {
        // An update keeps the number from the first publication, so a room holds its place in the
        // queue as players come and go.
        m_byVersion[it->second.first][it->second.second] = room;
    }
}

void MemoryDirectory::Remove(const std::string& name) {
    auto it = m_byName.find(name);
    if (it == m_byName.end()) return;
    auto& rooms = m_byVersion[it->second.first];
    rooms.erase(it->second.second);
    if (rooms.empty()) m_byVersion.erase(it->second.first);
    // Last, because the lines above still read the version and order through it.
    m_byName.erase(it);
}

std::optional<std::string> MemoryDirectory::FindOpenRoom(const std::string& version) const {
    auto v = m_byVersion.find(version);
    if (v == m_byVersion.end()) return std::nullopt;
    for (const auto& [order, room] : v->second)
        if (room.open && room.visible && room.players < room.maxPlayers) return room.name;
    return std::nullopt;
}

void MemoryDirectory::AddClient(const std::string& version, int delta) {
    int& n = m_clients[version];
    n += delta;
    // At zero or below the entry goes, so a count never reads negative.
    if (n <= 0) m_clients.erase(version);
}

int MemoryDirectory::ClientCount(const std::string& version) const {
    auto it = m_clients.find(version);
    return it == m_clients.end() ? 0 : it->second;
}

}  // namespace backend::realtime
