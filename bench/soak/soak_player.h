// One simulated player of the soak: signs up as a guest once, then over and over signs in, meets an
// opponent through a random realtime node, stakes the room's chips, plays the match with the shot
// stream records the game sends at the game's pace, reports its result to a random game server and
// leaves. All of it runs on its worker thread: Step() is called in a loop with the thread's HTTP
// client polled between calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/http/http_client.h"
#include "engine/net/net_client.h"
#include "engine/net/net_listener.h"
#include "soak_stats.h"

namespace soak {

using Clock = std::chrono::steady_clock;

struct Endpoints {
    std::vector<std::string> servers;  // game servers, "http://host:port"
    struct Node {
        std::string host;
        uint16_t port = 0;
    };
    std::vector<Node> nodes;  // realtime nodes
};

// How a match is played: first to `points`; a turn aims, strokes and lets the balls run; a stroke
// scores (the shooter goes on) with scoreChance.
struct Pace {
    int points = 5;
    double aimSeconds[2] = {1.0, 2.5};
    double rollSeconds[2] = {2.0, 3.5};
    double scoreChance = 0.45;
    double stallSeconds = 30;  // a match with no traffic this long is given up
};

class Player : public engine::net::NetListener {
public:
    Player(int id, const Endpoints& endpoints, const Pace& pace, Figures& figures, engine::HttpClient& http,
           Clock::time_point epoch);
    ~Player() override;

    // stopping: start nothing new, cut off a match being played, finish what is in flight.
    void Step(Clock::time_point now, bool stopping);
    bool Done() const { return m_phase == Phase::Done; }
    int64_t Idx() const { return m_idx; }
    uint64_t ResultsAccepted() const { return m_accepted; }

    // NetListener
    void OnConnectedToMaster() override;
    void OnDisconnected(engine::net::DisconnectCause cause) override;
    void OnCreateRoomFailed(engine::net::FailReason) override;
    void OnJoinRoomFailed(engine::net::FailReason) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnPlayerEntered(int actor) override;
    void OnPlayerLeft(int actor) override;
    void OnRpc(const engine::net::RpcCall& call) override;
    void OnOwnershipChanged(uint32_t viewId, int owner, int previous) override;
    void OnOperationRefused(engine::net::proto::MsgType, engine::net::RefuseReason) override;

private:
    enum class Phase {
        SignUp,     // /signup in flight
        SignIn,     // /checkid and /getalldata in flight
        Pause,      // between steps, until m_wakeAt
        Connect,    // connecting to a node
        Asking,     // join-or-create sent
        Waiting,    // in a room, alone
        Playing,    // both in the room; the stake and the match
        Reporting,  // /update_result in flight
        Done,
    };
    enum class Turn { None, Aiming, Rolling, AwaitAnswer, Watching };

    void Post(const std::string& path, const std::string& form,
              std::function<void(const engine::HttpResponse&, double seconds)> done, int server = -1);
    std::string Auth() const;
    void SignUp();
    void SignIn();
    void Connect();
    void Matched(Clock::time_point now);
    void StartTurn(Clock::time_point now);
    void Shoot(Clock::time_point now);
    void SendRecord(Clock::time_point now, int16_t action, bool completed, bool turnChange);
    void Send(const std::vector<uint8_t>& record);
    void EndMatch(bool won);
    void Report(const std::string& form, const std::string& requestId, bool retry);
    // Out of the room and off the node; then a pause before signing in again.
    void Abandon(const std::string& error);
    void PauseThenSignIn(double seconds);
    std::string RequestId();
    float StreamTime(Clock::time_point t) const;
    void Fail(const std::string& kind);

    const int m_id;
    const Endpoints& m_endpoints;
    const Pace m_pace;
    Figures& m_figures;
    engine::HttpClient& m_http;
    const Clock::time_point m_epoch;
    std::mt19937_64 m_random;
    engine::net::NetClient m_client;

    Phase m_phase = Phase::SignUp;
    Clock::time_point m_now;
    Clock::time_point m_wakeAt;
    std::function<void()> m_next;  // what the pause leads to
    bool m_stopping = false;
    int m_httpInFlight = 0;
    int64_t m_idx = 0;
    std::string m_memberId;
    uint64_t m_accepted = 0;

    // The match.
    Clock::time_point m_askedAt;
    Clock::time_point m_lastTraffic;
    int m_opponent = 0;
    bool m_seat0 = false;
    bool m_staked = false;
    int m_myPoints = 0, m_theirPoints = 0, m_innings = 0, m_misses = 0, m_run = 0, m_highRun = 0;
    Turn m_turn = Turn::None;
    Clock::time_point m_turnStart, m_strokeAt, m_stopAt, m_nextRecord;
    bool m_scores = false;
    int m_recordNo = 0;
    bool m_hitSent = false;
};

}  // namespace soak
