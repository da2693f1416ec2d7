#pragma once

#include <optional>
#include <string>

namespace backend::realtime {

struct RoomListing {
    std::string name;
    std::string version;
    int players = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
};

// Where rooms are found for a random join and clients are counted per version string. In memory for
// one node; a shared implementation lets several nodes match players across them.
class MatchmakingDirectory {
public:
    virtual ~MatchmakingDirectory() = default;

    virtual void Publish(const RoomListing& room) = 0;  // add or update
    virtual void Remove(const std::string& name) = 0;
    // An open, visible, not full room of that version: the one waiting longest, so nobody starves.
    virtual std::optional<std::string> FindOpenRoom(const std::string& version) const = 0;
    virtual int RoomCount() const = 0;

    virtual void AddClient(const std::string& version, int delta) = 0;
    virtual int ClientCount(const std::string& version) const = 0;

    // A directory several nodes share answers these; one node's own keeps to FindOpenRoom.
    virtual bool SpansNodes() const { return false; }
    struct Waiting {
        std::string node;  // "" when it is this node's
        std::string address;
        std::string room;
    };
    // In one step across all nodes: takes the room of that version that waited longest on a live node
    // off the waiting list, or, with none, lists offered (a room this node creates now) as waiting.
    // nullopt: offered is listed.
    virtual std::optional<Waiting> TakeOrOffer(const std::string& /*version*/,
                                               const std::string& /*offered*/) {
        return std::nullopt;
    }
    // Keeps this node listed as alive; called about once a second.
    virtual void Heartbeat() {}
};

}  // namespace backend::realtime
