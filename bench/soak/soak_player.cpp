/*
 * Plays one simulated account through sign-up, sign-in, matchmaking, a match and its result
 * report, then round again from sign-in until told to stop. It is a state machine: m_phase holds
 * the stage and m_turn the part played within a match. Step runs the timers and the strokes, while
 * HTTP callbacks and the realtime client's listener calls move the stages on. In a match the
 * shooter streams records, the watcher answers each shot's end, and passing ownership of the cue
 * swaps the two. Failures are counted in the shared figures, and those that break a round lead
 * through a pause to a fresh start.
 */
#include "soak_player.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/http/url_encode.h"
#include "game/multiplayer/action_codec.h"
#include "game/multiplayer/multi_action_data.h"
#include "game/multiplayer/net_ids.h"

namespace soak {

namespace {

using engine::net::RpcTarget;
namespace code = action_code;

// Every soak player plays the cheapest room of three balls: what a new account can afford.
const char* kVersion = "Mode-Multi-1-ThreeBall-Normal-1";
constexpr int kStake = 1000;
constexpr int kReward = 2000;  // the room's reward; twice that against an opponent who scored nothing
constexpr auto kRecordEvery = std::chrono::microseconds(
    static_cast<int64_t>(MultiActionData::kTickSteps * MultiActionData::kBaseStep * 1e6));
constexpr double kStreamWrap = 256;  // the stream clock wraps so that a float keeps 15 µs steps
constexpr double kHttpTimeout = 15;
constexpr double kAskSeconds = 30;    // join-or-create unanswered this long is an error
constexpr double kAloneSeconds = 90;  // waiting this long for an opponent is an error

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Nothing comes back for a failed request, a body that is not JSON (parse is told not to throw) or
// JSON that is no object, so callers may ask contains at once.
std::optional<nlohmann::json> JsonOf(const engine::HttpResponse& r) {
    if (!r.ok()) return std::nullopt;
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// An HTTP failure in a few words: the kind of error it is counted under.
std::string Why(const engine::HttpResponse& r, const std::optional<nlohmann::json>& j) {
    using O = engine::HttpResponse::Outcome;
    if (r.outcome == O::TimedOut) return "timed out";
    if (r.outcome == O::Failed) return "no answer";
    if (r.outcome == O::HttpError) return "status " + std::to_string(r.status);
    if (j && j->contains("error") && (*j)["error"].is_string()) return (*j)["error"].get<std::string>();
    return "unexpected answer";
}

}  // namespace

Player::Player(int id, const Endpoints& endpoints, const Pace& pace, Figures& figures,
               engine::HttpClient& http, Clock::time_point epoch)
    : m_id(id),
      m_endpoints(endpoints),
      m_pace(pace),
      m_figures(figures),
      m_http(http),
      m_epoch(epoch),
      m_random(0x50a4u + static_cast<uint64_t>(id) * 7919u) {
    m_client.AddListener(this);
    m_now = Clock::now();
    SignUp();
}

Player::~Player() {
    m_client.RemoveListener(this);
}

// ---- the game servers ----

void Player::Post(const std::string& path, const std::string& form,
                  std::function<void(const engine::HttpResponse&, double)> done, int server) {
    // A negative index picks a server at random for each request, so one account's calls are
    // spread over all the game servers.
    if (server < 0) server = static_cast<int>(m_random() % m_endpoints.servers.size());
    engine::HttpRequest request;
    request.url = m_endpoints.servers[static_cast<size_t>(server)] + path;
    request.body = form;
    request.timeoutSeconds = kHttpTimeout;
    const Clock::time_point sent = Clock::now();
    ++m_httpInFlight;
    m_http.Post(std::move(request), [this, sent, done = std::move(done)](const engine::HttpResponse& r) {
        --m_httpInFlight;
        // Refreshed because the answer arrives between two steps: the pauses and figures that done
        // sets would otherwise start from the time of the last Step.
        m_now = Clock::now();
        done(r, Seconds(m_now - sent));
    });
}

// Counts the error and leaves the phase alone; the caller decides whether the player goes on,
// pauses or abandons the match.
void Player::Fail(const std::string& kind) {
    m_figures.errors.Add(kind, Seconds(m_now - m_epoch));
}

std::string Player::Auth() const {
    return "idx=" + std::to_string(m_idx) + "&member_id=" + engine::UrlEncode(m_memberId);
}

std::string Player::RequestId() {
    return fmt::format("{:016x}{:016x}", m_random(), m_random());
}

void Player::SignUp() {
    m_phase = Phase::SignUp;
    Post("/signup", "device=Android&region=KR&stats=100", [this](const engine::HttpResponse& r, double) {
        auto j = JsonOf(r);
        if (!j || !j->contains("idx") || !j->contains("member_id")) {
            Fail("sign-up: " + Why(r, j));
            // Step acts on the stop just once and leaves a sign-up in flight alone, so its
            // callback has to end the player itself; a pause begun now would lead to further
            // tries.
            if (m_stopping) {
                m_phase = Phase::Done;
                return;
            }
            m_phase = Phase::Pause;
            m_wakeAt = m_now + std::chrono::seconds(2);
            m_next = [this] { SignUp(); };
            return;
        }
        ++m_figures.signUps;
        m_idx = (*j)["idx"].get<int64_t>();
        m_memberId = (*j)["member_id"].get<std::string>();
        SignIn();
    });
}

void Player::SignIn() {
    if (m_stopping) {
        m_phase = Phase::Done;
        return;
    }
    m_phase = Phase::SignIn;
    // Kept through both requests, so the sign-in figure covers the account check and the data
    // fetch together.
    const Clock::time_point start = m_now;
    // As the game signs in: the account is checked, then its data fetched.
    Post("/checkid", Auth(), [this, start](const engine::HttpResponse& r, double) {
        auto j = JsonOf(r);
        if (!j || !j->contains("stats")) {
            Fail("sign-in: " + Why(r, j));
            return PauseThenSignIn(2);
        }
        Post("/getalldata", Auth(), [this, start](const engine::HttpResponse& r2, double) {
            auto j2 = JsonOf(r2);
            if (!j2 || !j2->contains("user")) {
                Fail("account data: " + Why(r2, j2));
                return PauseThenSignIn(2);
            }
            m_figures.signIn.Add(Seconds(m_now - start));
            Connect();
        });
    });
}

// ---- the realtime nodes ----

void Player::Connect() {
    if (m_stopping) {
        m_phase = Phase::Done;
        return;
    }
    m_client.Disconnect();  // in case the last room's leave was never confirmed
    const auto& node = m_endpoints.nodes[m_random() % m_endpoints.nodes.size()];
    m_client.Regions().Set("soak", {node.host, node.port});
    engine::net::ConnectSettings s;
    s.appVersion = kVersion;
    s.fixedRegion = "soak";
    s.disconnectTimeoutMs = 10000;
    m_askedAt = m_now;
    if (!m_client.Connect(s)) {
        Fail("connect: not started");
        return PauseThenSignIn(2);
    }
    m_phase = Phase::Connect;
}

void Player::OnConnectedToMaster() {
    if (m_phase != Phase::Connect) return;
    // The wait is timed anew from here, so the matchmaking figure and the limits in Step leave out
    // the time spent connecting.
    m_askedAt = m_now;
    if (!m_client.JoinRandomOrCreateRoom({2, true, true})) return Abandon("join-or-create: not sent");
    m_phase = Phase::Asking;
}

void Player::OnDisconnected(engine::net::DisconnectCause cause) {
    if (cause == engine::net::DisconnectCause::ClientDisconnect) return;
    // In the other phases the player does not need the connection: a result being reported over
    // HTTP, for one, goes on when the link is lost.
    if (m_phase != Phase::Connect && m_phase != Phase::Asking && m_phase != Phase::Waiting &&
        m_phase != Phase::Playing)
        return;
    Fail(std::string("disconnected: ") + engine::net::DescribeCause(cause));
    PauseThenSignIn(1);
}

void Player::OnLeftRoom() {
    // EndMatch leaves the room and moves on to Reporting, so the confirmation arrives in a later
    // phase and closes the connection here. While the player is asking, waiting or playing, the
    // connection is still in use and stays open.
    if (m_phase != Phase::Asking && m_phase != Phase::Waiting && m_phase != Phase::Playing)
        m_client.Disconnect();
}

void Player::OnCreateRoomFailed(engine::net::FailReason r) {
    if (m_phase == Phase::Asking)
        Abandon(std::string("join-or-create failed: ") + engine::net::DescribeFailure(r));
}

void Player::OnJoinRoomFailed(engine::net::FailReason r) {
    if (m_phase == Phase::Asking) Abandon(std::string("join failed: ") + engine::net::DescribeFailure(r));
}

void Player::OnJoinedRoom() {
    if (m_phase != Phase::Asking) return;
    m_phase = Phase::Waiting;
    // Whoever created the room finds itself alone and waits for OnPlayerEntered; whoever joined
    // finds two and starts here. Matched leaves the Waiting phase, so a match is not started
    // twice.
    if (m_client.Room().players.size() == 2) Matched(m_now);
}

void Player::OnPlayerEntered(int) {
    if (m_phase == Phase::Waiting && m_client.Room().players.size() == 2) Matched(m_now);
}

void Player::OnPlayerLeft(int) {
    if (m_phase == Phase::Playing && !m_stopping) {
        // Indexed by the value of Turn, so the texts must stay in the order of that enum.
        static const char* kTurns[] = {"before the break", "aiming", "rolling", "awaiting the answer",
                                       "watching"};
        Abandon(std::string("opponent left mid-match, ") + kTurns[static_cast<int>(m_turn)]);
    }
}

void Player::OnOperationRefused(engine::net::proto::MsgType op, engine::net::RefuseReason why) {
    Fail(fmt::format("realtime refused operation {} ({})", static_cast<int>(op), static_cast<int>(why)));
}

// ---- the match ----

void Player::Matched(Clock::time_point now) {
    m_figures.matchmaking.Add(Seconds(now - m_askedAt));
    const auto& players = m_client.Room().players;
    m_opponent = players[0] == m_client.LocalActor() ? players[1] : players[0];
    // The room's maker breaks.
    m_seat0 = players[0] == m_client.LocalActor();
    // Both players run Matched, so one of them counts the match.
    if (m_seat0) {
        ++m_figures.matchesStarted;
        // As the game's master does once the room is full: nobody else is sent to it, not even after
        // one of the two has left at the end.
        m_client.SetRoomOpen(false);
    }
    m_phase = Phase::Playing;
    m_staked = false;
    m_myPoints = m_theirPoints = m_innings = m_misses = m_run = m_highRun = 0;
    // The breaker stays at None until its stake is accepted, which keeps Step from shooting; the
    // other watches from the start, since records may reach it before its own stake is answered.
    m_turn = m_seat0 ? Turn::None : Turn::Watching;
    m_lastTraffic = now;
    const std::string room = m_client.Room().name;
    Post("/chip_update", Auth() + "&chip=-" + std::to_string(kStake) + "&inapp=0&request_id=" + RequestId(),
         [this, room](const engine::HttpResponse& r, double seconds) {
             // The answer may come after this match was abandoned and another begun. The room's
             // name tells the two apart, so that a late answer does not mark the new match as
             // staked.
             if (m_phase != Phase::Playing || m_client.Room().name != room) return;
             auto j = JsonOf(r);
             if (!j || !j->contains("chip")) return Abandon("stake: " + Why(r, j));
             m_figures.stake.Add(seconds);
             m_staked = true;
             if (m_seat0 && m_turn == Turn::None) StartTurn(m_now);
         });
}

// Draws the whole turn in advance: when the stroke falls, when the balls stop and whether it
// scores. Shoot then only follows this plan. It runs for every stroke, also after a score, so
// m_innings counts strokes.
void Player::StartTurn(Clock::time_point now) {
    std::uniform_real_distribution<double> aim(m_pace.aimSeconds[0], m_pace.aimSeconds[1]);
    std::uniform_real_distribution<double> roll(m_pace.rollSeconds[0], m_pace.rollSeconds[1]);
    m_turn = Turn::Aiming;
    m_turnStart = now;
    m_strokeAt =
        now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(aim(m_random)));
    m_stopAt = m_strokeAt +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(roll(m_random)));
    m_nextRecord = now;
    m_scores = std::bernoulli_distribution(m_pace.scoreChance)(m_random);
    m_hitSent = false;
    ++m_innings;
    m_lastTraffic = now;
}

// 300 s after the epoch this gives 44, as the clock starts again at 256.
float Player::StreamTime(Clock::time_point t) const {
    return static_cast<float>(std::fmod(Seconds(t - m_epoch), kStreamWrap));
}

void Player::SendRecord(Clock::time_point t, int16_t action, bool completed, bool turnChange) {
    const bool running = m_turn == Turn::Rolling;
    const auto tick = [&](Clock::time_point from) { return static_cast<int>((t - from) / kRecordEvery); };
    // A thousand players would spend cores on deflate alone: a plain state record, the same for every
    // turn at the same tick, is encoded once per thread. Every tenth record and every action is
    // encoded afresh and stamped (iNum 1) with the stream clock, which the watcher measures the relay by.
    const bool stamped = action != code::kState || m_recordNo++ % 10 == 0;
    // Whole record intervals since the stroke while the balls run, else since the turn began;
    // players at the same tick thus share one cached record.
    const int index = running ? tick(m_strokeAt) : tick(m_turnStart);
    // One map for each worker thread, so it needs no lock. Entries stay for the thread's life, but
    // their number is bounded by the ticks of the longest turn.
    thread_local std::unordered_map<int, std::vector<uint8_t>> cache;
    // Bit 20 keeps the two kinds of tick apart: tick 5 has key 5 while aiming and 1048581 while
    // the balls run.
    const int key = (running ? 1 << 20 : 0) + index;
    if (!stamped) {
        if (auto it = cache.find(key); it != cache.end()) return Send(it->second);
    }
    // What the shooter's table looks like: the cue swings while aiming and holds its stroke pose after;
    // the balls run after the stroke.
    const float s = running ? 1.0f : static_cast<float>(index) * 0.011f;
    const float k = running ? static_cast<float>(index) * 0.011f : 0;
    stActionData d;
    // A cached record goes out for many players and turns, so its time must follow from the tick
    // alone; a stamped one is encoded for this moment and kept out of the cache.
    d.fTime = stamped ? StreamTime(t) : s + k;
    d.iNum = stamped ? 1 : 0;
    d.CuePos = {std::sin(s) * 3, 1.1f, std::cos(s) * 3};
    d.Cue_rotation = engine::Quaternion::Euler(4, s * 57.3f, 0);
    d.Cue_angle = engine::Quaternion::Euler(3.5f, 0, 0);
    d.Cue_spin = {0.013f, -0.021f, 0};
    d.Cue_Sldier = {0, 0, -0.8f - 0.1f * std::sin(s * 3)};
    for (size_t i = 0; i < 4; ++i) {
        const float f = static_cast<float>(i + 1) * k;
        d.ballpos[i] = {-5.0f + 3.3f * static_cast<float>(i) + 0.71f * f, 0.7572526f, -1.25f + 0.43f * f};
        d.ballrotation[i] = engine::Quaternion::Euler(f * 40, f * 13, 0);
        d.ball_tr_ro[i] = {std::fmod(f * 40, 360.0f), std::fmod(f * 13, 360.0f), 0};
        if (running)
            d.ball_velocity[i] = {0.71f * static_cast<float>(i + 1), 0, 0.43f * static_cast<float>(i + 1)};
    }
    d.iAction = action;
    if (action == code::kShoot) d.CueForce = 0.7f;
    if (action == code::kHitBall) {
        d.iHitBall = {0, 1};
        d.HitBallPos = d.ballpos[1];
    }
    d.bCompleted = completed;
    d.bTurnChange = turnChange;
    auto bytes = action_codec::Encode(d);
    if (stamped) return Send(bytes);
    Send(cache.emplace(key, std::move(bytes)).first->second);
}

void Player::Send(const std::vector<uint8_t>& bytes) {
    if (!m_client.Rpc(net_ids::kCue, "SendMoveData", RpcTarget::Others, {bytes})) {
        Fail("record not sent");
        return;
    }
    ++m_figures.recordsSent;
}

void Player::Shoot(Clock::time_point now) {
    // At the game's pace: one record every 11 physics steps, caught up when the thread fell behind.
    for (int sent = 0; sent < 20 && m_nextRecord <= now; ++sent) {
        // The time the record was due, not the time it goes out. The stroke and the stop thus keep
        // their place when the thread is late, and as the stamp is made from it, that lateness is
        // part of the relay figure.
        const Clock::time_point t = m_nextRecord;
        m_nextRecord += kRecordEvery;
        if (m_turn == Turn::Aiming && t >= m_strokeAt) {
            // Sent before the turn becomes Rolling, so that it still shows the aiming pose and
            // counts its tick from the start of the turn.
            SendRecord(t, code::kShoot, false, false);
            m_turn = Turn::Rolling;
        } else if (m_turn == Turn::Rolling && t >= m_stopAt) {
            // The last record of the stroke tells the watcher whether the cue changes hands. It
            // must go out before EndMatch leaves the room, or the watcher would miss the winning
            // point.
            SendRecord(t, code::kCompleted, true, !m_scores);
            if (m_scores) {
                ++m_myPoints;
                m_highRun = std::max(m_highRun, ++m_run);
                if (m_myPoints >= m_pace.points) return EndMatch(true);
            } else {
                ++m_misses;
                m_run = 0;
            }
            m_turn = Turn::AwaitAnswer;
            return;
        } else if (m_turn == Turn::Rolling && !m_hitSent &&
                   t >= m_strokeAt + std::chrono::milliseconds(300)) {
            SendRecord(t, code::kHitBall, false, false);
            m_hitSent = true;
        } else {
            SendRecord(t, code::kState, false, false);
        }
    }
    // After 20 records in one call the rest of a long backlog is dropped instead of sent in a
    // burst; the turn's events still come, since they compare due times with >=.
    if (now - m_nextRecord > std::chrono::milliseconds(200)) m_nextRecord = now;
}

void Player::OnRpc(const engine::net::RpcCall& call) {
    if (m_phase != Phase::Playing || call.sender != m_opponent || call.viewId != net_ids::kCue) return;
    // Restarts the stall limit in Step. The shooter's own records do not, so a whole stroke and
    // the wait for its answer must fit into that limit.
    m_lastTraffic = m_now;
    if (call.method == "SendMoveData") {
        ++m_figures.recordsReceived;
        const auto* bytes = call.args.empty() ? nullptr : std::get_if<std::vector<uint8_t>>(&call.args[0]);
        if (!bytes) return Fail("record without data");
        auto d = action_codec::Decode(*bytes);
        if (!d.data) return Fail("record undecodable");
        if (d.data->iNum == 1) {
            double late = std::fmod(Seconds(Clock::now() - m_epoch), kStreamWrap) - d.data->fTime;
            // The clock may wrap on the way: sent at 255.9 and received at 0.1 gives -255.8, and
            // adding 256 makes it 0.2 s. The bound is -1 and not 0, so that a tiny negative
            // difference from rounding is left as it is.
            if (late < -1) late += kStreamWrap;
            m_figures.recordRelay.Add(late);
        }
        if (d.data->iAction != code::kCompleted) return;
        // A shot that does not change the turn has scored. With the last point the match ends on
        // both sides without an answer: the shooter has already ended it in Shoot.
        if (!d.data->bTurnChange && ++m_theirPoints >= m_pace.points) return EndMatch(false);
        // The watcher answers every shot's end; the shooter then hands over the cue or goes on.
        m_client.Rpc(net_ids::kCue, "RpcChangeTurn", RpcTarget::Others,
                     {static_cast<bool>(d.data->bTurnChange)});
    } else if (call.method == "RpcChangeTurn" && m_turn == Turn::AwaitAnswer) {
        const bool* change = call.args.empty() ? nullptr : std::get_if<bool>(&call.args[0]);
        if (!change) return Fail("turn answer without data");
        if (!*change) return StartTurn(m_now);
        // The cue's change of owner is what starts the opponent's turn, in its OnOwnershipChanged;
        // the spin and the four balls go with it.
        m_client.TransferOwnership(net_ids::kCue, m_opponent);
        m_client.TransferOwnership(net_ids::kSpin, m_opponent);
        for (int i = 0; i < 4; ++i) m_client.TransferOwnership(net_ids::Ball(i), m_opponent);
        m_turn = Turn::Watching;
    }
}

void Player::OnOwnershipChanged(uint32_t viewId, int owner, int) {
    if (m_phase == Phase::Playing && viewId == net_ids::kCue && owner == m_client.LocalActor() &&
        m_turn == Turn::Watching)
        StartTurn(m_now);
}

// Runs on both sides, for the winner from Shoot and for the loser from OnRpc, so the finished
// match is counted by the winner alone.
void Player::EndMatch(bool won) {
    m_turn = Turn::None;
    if (won) ++m_figures.matchesFinished;
    // A winner gets 2000, or 4000 if the opponent has no point; the loser gets 0.
    const int chip = won ? (m_theirPoints == 0 ? 2 * kReward : kReward) : 0;
    const std::string form =
        Auth() + fmt::format(
                     "&mode=0&chip={}&win={}&miss={}&highrun={}&bankshot=0&ever=0.5"
                     "&exp={}&level=1&score={}&inning={}",
                     chip, won ? 1 : 0, m_misses, m_highRun, won ? 25 : 5, m_myPoints, m_innings);
    // Leaving goes out behind the last record; the connection closes once the node confirms it.
    m_client.LeaveRoom();
    m_phase = Phase::Reporting;
    ++m_figures.resultsSent;
    Report(form, RequestId(), false);
}

void Player::Report(const std::string& form, const std::string& requestId, bool retry) {
    Post("/update_result", form + "&request_id=" + requestId,
         [this, form, requestId, retry](const engine::HttpResponse& r, double seconds) {
             auto j = JsonOf(r);
             if (j && j->contains("chip")) {
                 m_figures.resultReport.Add(seconds);
                 ++m_accepted;
                 ++m_figures.resultsAccepted;
                 return PauseThenSignIn(0.5);
             }
             using O = engine::HttpResponse::Outcome;
             // Sent again once, and only where it is unknown whether the server recorded the
             // result; an HTTP error status or an unexpected body is an answer and ends the
             // report.
             if (!retry && (r.outcome == O::TimedOut || r.outcome == O::Failed)) {
                 // The same request id: the server that may have recorded it answers the first reply.
                 Fail("result report: " + Why(r, j) + ", sent again");
                 return Report(form, requestId, true);
             }
             Fail("result report: " + Why(r, j));
             PauseThenSignIn(1);
         });
}

void Player::Abandon(const std::string& error) {
    Fail(error);
    if (m_client.InRoom()) m_client.LeaveRoom();
    m_client.Disconnect();
    PauseThenSignIn(1);
}

// The way back to a new round, and the end of the player once it is stopping. The jitter turns 2 s
// into 1 to 3 s, so that players who failed together do not all return together.
void Player::PauseThenSignIn(double seconds) {
    m_turn = Turn::None;
    if (m_stopping) {
        m_phase = Phase::Done;
        return;
    }
    std::uniform_real_distribution<double> jitter(0.5, 1.5);
    m_phase = Phase::Pause;
    m_wakeAt = m_now + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds * jitter(m_random)));
    m_next = [this] { SignIn(); };
}

void Player::Step(Clock::time_point now, bool stopping) {
    m_now = now;
    // Stopping is seen before the network: an opponent that already stopped and left is no error.
    if (stopping && !m_stopping) {
        m_stopping = true;
        switch (m_phase) {
            case Phase::Playing:
                if (m_seat0) ++m_figures.matchesCutOff;
                [[fallthrough]];
            case Phase::Connect:
            case Phase::Asking:
            case Phase::Waiting:
                if (m_client.InRoom()) m_client.LeaveRoom();
                m_client.Disconnect();
                [[fallthrough]];
            case Phase::Pause:
                m_phase = Phase::Done;
                break;
            // Sign-up, sign-in and reporting wait for an HTTP answer. Their callbacks come to
            // SignIn, Connect or PauseThenSignIn, which see m_stopping and set Done.
            default:
                break;  // what is in flight finishes first
        }
        m_turn = Turn::None;
    }
    m_client.Service();
    switch (m_phase) {
        case Phase::Pause:
            if (now >= m_wakeAt) {
                // Moved out first, so that m_next is free to be assigned anew by whatever the call
                // sets off.
                auto next = std::move(m_next);
                next();
            }
            break;
        case Phase::Asking:
            if (Seconds(now - m_askedAt) > kAskSeconds) Abandon("join-or-create unanswered");
            break;
        case Phase::Waiting:
            if (Seconds(now - m_askedAt) > kAloneSeconds) Abandon("no opponent within 90 s");
            break;
        case Phase::Playing:
            if (m_turn == Turn::Aiming || m_turn == Turn::Rolling) Shoot(now);
            // The phase is asked again because Shoot may just have ended the match, and a player
            // that is reporting must not be abandoned.
            if (m_phase == Phase::Playing && Seconds(now - m_lastTraffic) > m_pace.stallSeconds)
                Abandon("match stalled");
            break;
        default:
            break;
    }
}

}  // namespace soak
