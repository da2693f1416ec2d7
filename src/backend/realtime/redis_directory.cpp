#include "backend/realtime/redis_directory.h"

#include <hiredis/hiredis.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdarg>
#include <regex>

namespace backend::realtime {

namespace {

// KEYS[1] the version's waiting list, KEYS[2] its seats held for players sent to another node;
// ARGV[1] this node, ARGV[2] the room it offers, ARGV[3] how long a seat is held in ms. A player sent
// on may never arrive (gone, or cut off on the way): its seat goes back to the front of the waiting
// list when the hold runs out, and the node drops it from both lists once the room fills. Entries of
// nodes whose heartbeat expired are dropped on the way.
const char* kTakeOrOffer = R"(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
for _, entry in ipairs(redis.call('ZRANGEBYSCORE', KEYS[2], '-inf', now)) do
  redis.call('ZREM', KEYS[2], entry)
  redis.call('ZADD', KEYS[1], 0, entry)
end
while true do
  local first = redis.call('ZRANGE', KEYS[1], 0, 0)
  if #first == 0 then break end
  local entry = first[1]
  redis.call('ZREM', KEYS[1], entry)
  local node = string.sub(entry, 1, string.find(entry, ' ', 1, true) - 1)
  local address = redis.call('GET', 'rt:node:' .. node)
  if address then
    if node ~= ARGV[1] then redis.call('ZADD', KEYS[2], now + tonumber(ARGV[3]), entry) end
    return {entry, address}
  end
  redis.call('ZREM', KEYS[2], entry)
end
redis.call('ZADD', KEYS[1], redis.call('INCR', 'rt:order'), ARGV[1] .. ' ' .. ARGV[2])
return false
)";

// ARGV[1] the version string: clients of it on every live node.
const char* kClientCount = R"(
local total = 0
for _, node in ipairs(redis.call('SMEMBERS', 'rt:nodes')) do
  if redis.call('EXISTS', 'rt:node:' .. node) == 1 then
    total = total + tonumber(redis.call('HGET', 'rt:clients:' .. node, ARGV[1]) or '0')
  else
    redis.call('SREM', 'rt:nodes', node)
    redis.call('DEL', 'rt:clients:' .. node)
  end
end
return total
)";

}  // namespace

struct RedisDirectory::Reply {
    redisReply* r;
    ~Reply() { freeReplyObject(r); }
};

bool ParseRedisUrl(const std::string& url, std::string* host, int* port) {
    static const std::regex form(R"(redis://([A-Za-z0-9.\-]+|\[[0-9A-Fa-f:]+\]):([0-9]{1,5}))");
    std::smatch m;
    if (!std::regex_match(url, m, form)) return false;
    const int p = std::stoi(m[2].str());
    if (p < 1 || p > 65535) return false;
    *host = m[1].str();
    if (host->front() == '[') *host = host->substr(1, host->size() - 2);
    *port = p;
    return true;
}

RedisDirectory::RedisDirectory(RedisSettings settings) : m_settings(std::move(settings)) {}

RedisDirectory::~RedisDirectory() {
    if (m_redis) {
        // Leaving on purpose: the other nodes need not wait for the heartbeat to expire.
        for (auto& [name, l] : m_rooms) Unlist(name, l);
        Command("DEL rt:node:%s rt:clients:%s", m_settings.node.c_str(), m_settings.node.c_str());
        redisFree(m_redis);
    }
}

bool RedisDirectory::Connect() const {
    if (m_redis) return true;
    // The node serves its own rooms while Redis is away; it tries again once a second, not on
    // every message, so its clients do not wait on the time-outs.
    const auto now = std::chrono::steady_clock::now();
    if (now < m_retryAt) return false;
    m_retryAt = now + std::chrono::seconds(1);
    const timeval timeout{0, 300000};
    m_redis = redisConnectWithTimeout(m_settings.host.c_str(), m_settings.port, timeout);
    if (!m_redis || m_redis->err) {
        spdlog::warn("redis {}:{}: {}", m_settings.host, m_settings.port,
                     m_redis ? m_redis->errstr : "no memory");
        if (m_redis) redisFree(m_redis);
        m_redis = nullptr;
        return false;
    }
    redisSetTimeout(m_redis, timeout);
    return true;
}

std::unique_ptr<RedisDirectory::Reply> RedisDirectory::Command(const char* format, ...) const {
    if (!Connect()) return nullptr;
    va_list args;
    va_start(args, format);
    auto* r = static_cast<redisReply*>(redisvCommand(m_redis, format, args));
    va_end(args);
    if (!r) {
        spdlog::warn("redis: {}", m_redis->errstr);
        redisFree(m_redis);
        m_redis = nullptr;
        return nullptr;
    }
    std::unique_ptr<Reply> reply(new Reply{r});
    if (r->type == REDIS_REPLY_ERROR) {
        spdlog::warn("redis: {}", std::string(r->str, r->len));
        return nullptr;
    }
    return reply;
}

bool RedisDirectory::Start(const std::string& node, const std::string& address) {
    m_settings.node = node;
    m_settings.address = address;
    if (!Connect()) return false;
    Heartbeat();
    return Command("PING") != nullptr;
}

void RedisDirectory::Heartbeat() {
    Command("SET rt:node:%s %s PX %d", m_settings.node.c_str(), m_settings.address.c_str(),
            m_settings.expiryMs);
    Command("SADD rt:nodes %s", m_settings.node.c_str());
    Command("PEXPIRE rt:clients:%s %d", m_settings.node.c_str(), m_settings.expiryMs);
}

void RedisDirectory::Unlist(const std::string& name, Listed& l) {
    if (!l.waiting) return;
    l.waiting = false;
    const std::string member = Member(name);
    Command("ZREM rt:wait:%s %s", l.version.c_str(), member.c_str());
    Command("ZREM rt:held:%s %s", l.version.c_str(), member.c_str());
}

void RedisDirectory::Publish(const RoomListing& room) {
    auto [it, fresh] = m_rooms.try_emplace(room.name, Listed{room.version, room.players, false});
    Listed& l = it->second;
    const bool joinable = room.open && room.visible && room.players < room.maxPlayers;
    if (!joinable) {
        Unlist(room.name, l);
    } else if (!l.waiting && (fresh || room.players < l.players)) {
        // A room made by CreateRoom, or one someone left: it waits, behind those already waiting.
        const std::string member = Member(room.name);
        if (auto order = Command("INCR rt:order"))
            Command("ZADD rt:wait:%s NX %lld %s", l.version.c_str(), order->r->integer, member.c_str());
        l.waiting = true;
    }
    l.players = room.players;
    l.joinable = joinable;
}

void RedisDirectory::Remove(const std::string& name) {
    auto it = m_rooms.find(name);
    if (it == m_rooms.end()) return;
    Unlist(name, it->second);
    m_rooms.erase(it);
}

std::optional<std::string> RedisDirectory::FindOpenRoom(const std::string& version) const {
    // Only rooms of this node can be joined here: the oldest listed one.
    auto r = Command("ZRANGE rt:wait:%s 0 -1", version.c_str());
    if (!r || r->r->type != REDIS_REPLY_ARRAY) return std::nullopt;
    const std::string mine = m_settings.node + " ";
    for (size_t i = 0; i < r->r->elements; ++i) {
        std::string entry(r->r->element[i]->str, r->r->element[i]->len);
        if (entry.rfind(mine, 0) == 0) return entry.substr(mine.size());
    }
    return std::nullopt;
}

std::optional<MatchmakingDirectory::Waiting> RedisDirectory::TakeOrOffer(const std::string& version,
                                                                         const std::string& offered) {
    const std::string wait = "rt:wait:" + version, held = "rt:held:" + version;
    const std::string hold = std::to_string(m_settings.seatHoldMs);
    auto r = Command("EVAL %s 2 %s %s %s %s %s", kTakeOrOffer, wait.c_str(), held.c_str(),
                     m_settings.node.c_str(), offered.c_str(), hold.c_str());
    if (!r) return TakeLocal(version, offered);
    if (r->r->type != REDIS_REPLY_ARRAY || r->r->elements != 2) {
        m_rooms[offered] = Listed{version, 0, true, true};
        return std::nullopt;
    }
    std::string entry(r->r->element[0]->str, r->r->element[0]->len);
    std::string address(r->r->element[1]->str, r->r->element[1]->len);
    const size_t space = entry.find(' ');
    Waiting w{entry.substr(0, space), address, entry.substr(space + 1)};
    if (w.node == m_settings.node) {
        w.node.clear();
        if (auto it = m_rooms.find(w.room); it != m_rooms.end()) it->second.waiting = false;
    }
    return w;
}

std::optional<MatchmakingDirectory::Waiting> RedisDirectory::TakeLocal(const std::string& version,
                                                                       const std::string& offered) {
    for (auto& [name, l] : m_rooms) {
        if (l.version == version && l.joinable && l.players > 0) return Waiting{"", "", name};
    }
    m_rooms[offered] = Listed{version, 0, false, true};
    return std::nullopt;
}

void RedisDirectory::AddClient(const std::string& version, int delta) {
    Command("HINCRBY rt:clients:%s %s %d", m_settings.node.c_str(), version.c_str(), delta);
}

int RedisDirectory::ClientCount(const std::string& version) const {
    auto r = Command("EVAL %s 0 %s", kClientCount, version.c_str());
    return r && r->r->type == REDIS_REPLY_INTEGER ? static_cast<int>(r->r->integer) : 0;
}

}  // namespace backend::realtime
