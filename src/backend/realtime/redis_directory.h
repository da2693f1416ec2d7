// The matchmaking directory of several billiards-realtime nodes, kept in one Redis server. Each node
// keeps a heartbeat key that expires within seconds; waiting rooms are listed per version string
// with the node that holds them, and a Lua script takes or offers one in a single step, so two
// clients on two nodes asking at the same moment meet. A node that stops beating is skipped and its
// listings dropped.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "backend/realtime/matchmaking_directory.h"

struct redisContext;

namespace backend::realtime {

struct RedisSettings {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string node;        // this node's id, unique among the nodes
    std::string address;     // where clients reach this node, "host:port"
    int heartbeatMs = 1000;  // how often Heartbeat is called
    int expiryMs = 3000;     // a node silent this long is dead
    // A room taken for a player sent on to its node waits for that player this long, then is listed
    // as waiting again.
    int seatHoldMs = 5000;
};

// "redis://HOST:PORT" → host and port; false when it is not of that form.
bool ParseRedisUrl(const std::string& url, std::string* host, int* port);

class RedisDirectory : public MatchmakingDirectory {
public:
    explicit RedisDirectory(RedisSettings settings);
    ~RedisDirectory() override;

    // Connects and lists this node under its id and address; false (and the reason logged) when Redis
    // cannot be reached.
    bool Start(const std::string& node, const std::string& address);

    void Publish(const RoomListing& room) override;
    void Remove(const std::string& name) override;
    std::optional<std::string> FindOpenRoom(const std::string& version) const override;
    int RoomCount() const override { return static_cast<int>(m_rooms.size()); }
    void AddClient(const std::string& version, int delta) override;
    int ClientCount(const std::string& version) const override;

    bool SpansNodes() const override { return true; }
    std::optional<Waiting> TakeOrOffer(const std::string& version, const std::string& offered) override;
    void Heartbeat() override;

private:
    struct Listed {
        std::string version;
        int players = 0;
        bool waiting = false;
        bool joinable = true;
    };
    // With Redis away the node still matches its own clients.
    std::optional<Waiting> TakeLocal(const std::string& version, const std::string& offered);
    struct Reply;
    // Runs one command (printf-style, %s arguments are sent as binary-safe values); nullptr when Redis
    // failed, after which the next command reconnects.
    std::unique_ptr<Reply> Command(const char* format, ...) const;
    bool Connect() const;
    std::string Member(const std::string& room) const { return m_settings.node + " " + room; }
    void Unlist(const std::string& name, Listed& l);

    RedisSettings m_settings;
    mutable redisContext* m_redis = nullptr;
    mutable std::chrono::steady_clock::time_point m_retryAt;
    std::map<std::string, Listed> m_rooms;  // this node's rooms
};

}  // namespace backend::realtime
