// Online matches between two game processes (the real Menu and Game scenes, headless) through a running
// billiards-realtime, against a running billiards-server whose database the test reads: who meets whom,
// the start of the match, each stake charged once, the opponent killed mid-match, and the realtime
// service killed under both players.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "backend/storage/storage.h"
#include "child_process.h"
#include "game_server_process.h"
#include "realtime_fixture.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kLong{20000};
constexpr int64_t kStake = 1000;  // room 0 of every rule row
constexpr int64_t kReward = 2000;
constexpr int64_t kGrant = 10000;

struct Player {
    std::unique_ptr<ChildProcess> proc;
    int64_t idx = 0;
    int64_t chips = 0;

    bool Saw(const std::string& text, milliseconds t = kLong) { return proc->Expect(text, t).has_value(); }
    // Whether the line shows up within t (without moving past lines already read).
    bool Shows(const std::string& text, milliseconds t) { return !proc->WaitCount(text, 1, t).empty(); }
    void Do(const std::string& command) {
        proc->Send(command);
        ASSERT_TRUE(proc->Expect("ok " + command.substr(0, command.find(' ')), kLong)) << command;
    }
};

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override {
        if (GameServerProcess::Program().empty()) GTEST_SKIP() << "billiards-server is not built";
        server = std::make_unique<GameServerProcess>();
        ASSERT_TRUE(server->Start());
        realtime = std::make_unique<ServerProcess>(1500);
        storage = backend::OpenStorage(server->DatabaseUrl(), 1);
        ASSERT_TRUE(storage);
    }

    // With `render` the client draws offscreen (a display is needed) and can save screenshots.
    Player Start(bool render = false) {
        Player p;
        std::vector<std::string> argv{ONLINE_CLIENT_PATH, "--server", server->Url(), "--realtime",
                                      "127.0.0.1:" + std::to_string(realtime->Port())};
        if (render) argv.insert(argv.end(), {"--render", "1600x720"});
        p.proc = std::make_unique<ChildProcess>(argv);
        auto line = p.proc->Expect("account ", kLong);
        EXPECT_TRUE(line) << "the client did not sign in";
        if (line) {
            p.idx = std::stoll(Field(*line, "idx"));
            // A guest starts without chips: an operator's grant pays the stakes.
            server->Grant(p.idx, kGrant);
            p.proc->Send("refresh");
            EXPECT_TRUE(p.proc->Expect("chips " + std::to_string(kGrant), kLong));
            p.chips = kGrant;
        }
        return p;
    }

    int64_t Chips(const Player& p) { return storage->GetAccount(p.idx)->chips; }
    // Ledger entries of the account whose reason starts with `reason`.
    std::vector<backend::LedgerEntry> Entries(const Player& p, const std::string& reason) {
        std::vector<backend::LedgerEntry> out;
        for (const auto& e : storage->GetLedger(p.idx))
            if (e.reason.rfind(reason, 0) == 0) out.push_back(e);
        return out;
    }
    void ExpectOneStake(const Player& p) {
        auto stakes = Entries(p, "stake");
        ASSERT_EQ(stakes.size(), 1u) << "account " << p.idx;
        EXPECT_EQ(stakes[0].amount, -kStake);
    }
    // Two players in room 0 of rule row 0: seat 0 (the room's creator) and seat 1, the match started.
    void Meet(Player& first, Player& second) {
        ASSERT_NO_FATAL_FAILURE(first.Do("play 0 0"));
        ASSERT_TRUE(first.Saw("waiting"));
        ASSERT_NO_FATAL_FAILURE(second.Do("play 0 0"));
        for (Player* p : {&first, &second}) {
            ASSERT_TRUE(p->Saw("started")) << "account " << p->idx;
            ASSERT_TRUE(p->Shows("staked", kLong)) << "account " << p->idx;
        }
        EXPECT_FALSE(first.proc->Matching("seat 0").empty());
        EXPECT_FALSE(second.proc->Matching("seat 1").empty());
    }

    // Strokes until the match is over on both devices: whoever may strike plays the one `choose`
    // gives for its seat and stroke number from where the balls stand. Returns the loser's seat.
    using Chooser = std::function<std::string(int seat, int k, const std::string& balls)>;
    int PlayToTheEnd(Player& a, Player& b, const Chooser& choose, int maxStrokes = 16) {
        Player* seat[2] = {&a, &b};
        size_t turns[2] = {0, 0};
        for (int k = 0;; ++k) {
            Player* shooter = nullptr;
            int s = -1;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!shooter && std::chrono::steady_clock::now() < until) {
                if (!a.proc->Matching("results").empty() && !b.proc->Matching("results").empty()) break;
                for (int i = 0; i < 2 && !shooter; ++i)
                    if (seat[i]->proc->Matching("myturn ").size() > turns[i]) shooter = seat[i], s = i;
                if (!shooter) std::this_thread::sleep_for(milliseconds(50));
            }
            if (!shooter) break;
            EXPECT_LT(k, maxStrokes) << "the match does not end";
            if (k >= maxStrokes) return -1;
            turns[s] = shooter->proc->Matching("myturn ").size();
            // The shot clocks wait while the simulator looks for a stroke.
            for (Player* p : seat) p->Do("hold");
            shooter->proc->Send("balls");
            auto balls = shooter->proc->Expect("balls ", kLong);
            EXPECT_TRUE(balls);
            if (!balls) return -1;
            const std::string stroke = choose(s, k, balls->substr(6));
            shooter->Do("stroke " + stroke);
            if (::testing::Test::HasFatalFailure()) return -1;
        }
        // The last shot's end, verdict and score may follow the results: until both devices said as
        // much and nothing more comes.
        auto counts = [](Player& p) {
            return std::array<size_t, 3>{p.proc->Matching("end ").size(), p.proc->Matching("verdict ").size(),
                                         p.proc->Matching("points ").size()};
        };
        for (int i = 0; i < 30; ++i) {
            const auto ca = counts(a), cb = counts(b);
            std::this_thread::sleep_for(milliseconds(300));
            if (ca == cb && ca == counts(a) && cb == counts(b)) break;
        }
        auto la = a.proc->Matching("results loser="), lb = b.proc->Matching("results loser=");
        EXPECT_FALSE(la.empty());
        EXPECT_FALSE(lb.empty());
        if (la.empty() || lb.empty()) return -1;
        EXPECT_EQ(Field(la[0], "loser"), Field(lb[0], "loser")) << "both devices name the same winner";
        return std::stoi(Field(la[0], "loser"));
    }

    // Both devices saw the same shots: the same contacts, the balls stopped in the same places, the
    // same verdicts, scores and turns.
    static void ExpectSameShots(Player& a, Player& b) {
        auto ea = a.proc->Matching("end "), eb = b.proc->Matching("end ");
        auto va = a.proc->Matching("verdict "), vb = b.proc->Matching("verdict ");
        ASSERT_EQ(ea.size(), eb.size());
        ASSERT_FALSE(ea.empty());
        EXPECT_EQ(va, vb);
        EXPECT_EQ(a.proc->Matching("points "), b.proc->Matching("points "));
        for (size_t i = 0; i < ea.size(); ++i) {
            EXPECT_EQ(Field(ea[i], "change"), Field(eb[i], "change")) << "shot " << i;
            EXPECT_EQ(Field(ea[i], "contacts"), Field(eb[i], "contacts")) << "shot " << i;
            const auto pa = Numbers(Field(ea[i], "balls")), pb = Numbers(Field(eb[i], "balls"));
            ASSERT_EQ(pa.size(), pb.size());
            for (size_t j = 0; j < pa.size(); ++j) EXPECT_NEAR(pa[j], pb[j], 1e-3) << "shot " << i;
        }
    }

    // Whether p may strike for the n-th time in the test (its n-th "myturn").
    static bool MayStrike(Player& p, size_t n) {
        return p.proc->WaitCount("myturn ", n, milliseconds(60000)).size() >= n;
    }
    // Where the balls stand on p, both shot clocks held while the test chooses a stroke.
    static std::string BallsOf(Player& p, Player& other) {
        for (Player* q : {&p, &other}) q->Do("hold");
        p.proc->Send("balls");
        auto l = p.proc->Expect("balls ", kLong);
        return l ? l->substr(6) : std::string();
    }

    // What each device said, printed when the test has failed by the end of the scope.
    struct DumpOnFailure {
        Player& a;
        Player& b;
        ~DumpOnFailure() {
            if (!::testing::Test::HasFailure()) return;
            for (Player* p : {&a, &b}) {
                std::printf("--- account %lld\n", static_cast<long long>(p->idx));
                for (const auto& l : p->proc->Matching("")) std::printf("%s\n", l.c_str());
            }
        }
    };

    static std::vector<double> Numbers(std::string text) {
        for (char& c : text)
            if (c == ',' || c == ';') c = ' ';
        std::istringstream in(text);
        std::vector<double> out;
        for (double v; in >> v;) out.push_back(v);
        return out;
    }

    // The realtime service's bytes in and out over its status lines so far (one a second).
    std::pair<int64_t, int64_t> RelayedBytes() {
        int64_t in = 0, out = 0;
        for (const std::string& l : realtime->Process().Matching("")) {
            const auto at = l.find(" refused as full, ");
            if (at == std::string::npos) continue;
            long long i = 0, o = 0;
            if (std::sscanf(l.c_str() + at, " refused as full, %lld bytes in, %lld bytes out", &i, &o) == 2)
                in += i, out += o;
        }
        return {in, out};
    }

    // Whether the losing seat had scored by the end, from the last score a device showed.
    static bool LoserScored(Player& p, int loser) {
        auto points = p.proc->Matching("points ");
        if (points.empty()) return false;
        const auto n = Numbers(points.back().substr(7));
        return n.size() == 2 && n[static_cast<size_t>(loser)] > 0;
    }

    // The match's traffic through the realtime service, per second of the devices' game time from the
    // start to the results (the headless devices run faster than the clock on the wall).
    void ReportBandwidth(Player& a, Player& b, std::pair<int64_t, int64_t> before, const char* what) {
        std::this_thread::sleep_for(milliseconds(1200));  // the last status line
        const auto after = RelayedBytes();
        double seconds = 0;
        int64_t sent = 0;
        for (Player* p : {&a, &b}) {
            p->proc->Send("stream");
            auto l = p->proc->Expect("stream ", kLong);
            ASSERT_TRUE(l);
            seconds = std::max(seconds, std::stod(Field(*l, "ended")) - std::stod(Field(*l, "started")));
            sent += std::stoll(Field(*l, "bytes"));
        }
        const int64_t in = after.first - before.first, out = after.second - before.second;
        std::printf(
            "%s: %.1f s of play, shot stream %lld bytes; the realtime service took %lld bytes in and sent "
            "%lld out: %.1f KB/s in, %.1f KB/s out\n",
            what, seconds, static_cast<long long>(sent), static_cast<long long>(in),
            static_cast<long long>(out), in / seconds / 1000, out / seconds / 1000);
        EXPECT_GT(in, sent) << "the stream went through the service";
    }

    // The winner's reward (doubled when the loser scored nothing), each stake charged once, and both
    // results in the server's data.
    void ExpectSettled(Player& winner, Player& loser, bool loserScored) {
        const int64_t reward = loserScored ? kReward : 2 * kReward;
        for (int i = 0; i < 100 && Chips(winner) != winner.chips - kStake + reward; ++i)
            std::this_thread::sleep_for(milliseconds(50));
        EXPECT_EQ(Chips(winner), winner.chips - kStake + reward);
        EXPECT_EQ(Chips(loser), loser.chips - kStake);
        ASSERT_NO_FATAL_FAILURE(ExpectOneStake(winner));
        ASSERT_NO_FATAL_FAILURE(ExpectOneStake(loser));
        auto games = [&](const Player& p, bool wins) {
            int64_t n = 0;
            for (const auto& s : storage->GetStats(p.idx)) n += wins ? s.win : s.total;
            return n;
        };
        for (int i = 0; i < 100 && (games(winner, false) < 1 || games(loser, false) < 1); ++i)
            std::this_thread::sleep_for(milliseconds(50));
        EXPECT_EQ(games(winner, false), 1);
        EXPECT_EQ(games(winner, true), 1);
        EXPECT_EQ(games(loser, false), 1);
        EXPECT_EQ(games(loser, true), 0);
    }

    std::unique_ptr<GameServerProcess> server;
    std::unique_ptr<ServerProcess> realtime;
    std::unique_ptr<backend::Storage> storage;
};

// A stroke for the turn seat's cue ball (ball `seat`) from where the balls stand, found by
// billiards-sim on the same table: the first of a grid of aims, powers and spins whose verdict scores
// (with `caption`, one whose verdict also shows that caption). Empty when none does.
std::string FindStroke(const std::string& layout, int seat, const std::string& balls,
                       const std::string& caption = "") {
    std::vector<std::string> pos;
    std::stringstream all(balls);
    for (std::string one; std::getline(all, one, ';');) pos.push_back(one);
    if (seat == 1 && pos.size() > 1) std::swap(pos[0], pos[1]);
    std::string joined;
    for (const auto& p : pos) joined += (joined.empty() ? "" : ";") + p;
    const std::string file = ::testing::TempDir() + "strokes-" + std::to_string(::getpid()) + ".jsonl";
    struct Try {
        int aim;
        float power;
        const char* spin;
    };
    std::vector<Try> tries;
    {
        std::ofstream out(file);
        for (int aim = 0; aim < 360; ++aim)
            for (float power : {0.6f, 0.8f, 1.0f})
                for (const char* spin : {"0,0", "0.6,0.5", "-0.6,0.5"}) {
                    out << "{\"aim\":" << aim << ",\"power\":" << power << ",\"spin\":\"" << spin << "\"}\n";
                    tries.push_back({aim, power, spin});
                }
    }
    const std::string cmd = std::string(BILLIARDS_SIM_PATH) + " shot --layout " + layout + " --balls '" +
                            joined + "' --json --batch " + file;
    FILE* sim = ::popen(cmd.c_str(), "r");
    if (!sim) return "";
    std::string found, line;
    char buf[8192];
    size_t n = 0;
    while (std::fgets(buf, sizeof buf, sim)) {
        line += buf;
        if (line.empty() || line.back() != '\n') continue;
        const bool scores =
            line.find("\"points\":0,") == std::string::npos && line.find("\"points\":") != std::string::npos;
        const bool shows =
            caption.empty() || line.find("\"caption\":\"" + caption + "\"") != std::string::npos;
        if (scores && shows && n < tries.size()) {
            const Try& t = tries[n];
            char s[64];
            std::snprintf(s, sizeof s, "%d,%.1f,%s", t.aim, t.power, t.spin);
            found = s;
            break;  // the simulator ends on its closed pipe
        }
        ++n;
        line.clear();
    }
    ::pclose(sim);
    std::remove(file.c_str());
    return found;
}

// Only the same rule set and room level meet; the pair that does starts with both panels filled and
// each stake charged once in the server's data.
TEST_F(OnlineMatch, PlayersMeetByRuleSetAndRoomLevelAndEachStakeIsChargedOnce) {
    Player a = Start(), normal = Start(), otherRoom = Start(), b = Start();
    ASSERT_NO_FATAL_FAILURE(a.Do("play 0 0"));
    ASSERT_TRUE(a.Saw("waiting"));
    ASSERT_NO_FATAL_FAILURE(normal.Do("play 1 0"));      // three-ball, the target-score game
    ASSERT_NO_FATAL_FAILURE(otherRoom.Do("enter 0 1"));  // the same rules, the next room level
    ASSERT_TRUE(normal.Saw("waiting"));
    ASSERT_TRUE(otherRoom.Saw("waiting"));
    EXPECT_FALSE(a.Shows("seat", milliseconds(1500))) << "nobody of another room joined";

    ASSERT_NO_FATAL_FAILURE(b.Do("play 0 0"));
    for (Player* p : {&a, &b}) {
        ASSERT_TRUE(p->Saw("started")) << "account " << p->idx;
        ASSERT_TRUE(p->Shows("staked", kLong));
    }
    EXPECT_FALSE(a.proc->Matching("seat 0").empty()) << "the room's creator sits first";
    EXPECT_FALSE(b.proc->Matching("seat 1").empty());
    // Each device shows both seats' players.
    for (Player* p : {&a, &b}) {
        EXPECT_FALSE(p->proc->Matching("panel 0 ").empty());
        EXPECT_FALSE(p->proc->Matching("panel 1 ").empty());
    }
    EXPECT_EQ(a.proc->Matching("panel 1 "), b.proc->Matching("panel 1 "));
    for (Player* p : {&normal, &otherRoom}) EXPECT_TRUE(p->proc->Matching("seat").empty());

    for (Player* p : {&a, &b}) {
        ASSERT_NO_FATAL_FAILURE(ExpectOneStake(*p));
        EXPECT_EQ(Chips(*p), p->chips - kStake);
    }
    EXPECT_TRUE(Entries(normal, "stake").empty());
    // Each seat's stake chips fly once on both screens.
    for (Player* p : {&a, &b})
        for (const char* seat : {"chipsfly 0 1", "chipsfly 1 1"}) EXPECT_TRUE(p->Shows(seat, kLong)) << seat;
    for (Player* p : {&a, &b}) EXPECT_TRUE(p->proc->Matching("chipsfly 0 2").empty());

    // An emoticon reaches both screens over the sender's panel.
    ASSERT_NO_FATAL_FAILURE(b.Do("emoticon 3"));
    EXPECT_TRUE(a.Saw("emoticon 1 3"));
    EXPECT_TRUE(b.Saw("emoticon 1 3"));
}

// The opponent's process dies mid-match: the survivor (seat 0) is told, leaves through the exit
// button and wins by forfeit; the loser pays its penalty once and the winner's reward is stored once.
TEST_F(OnlineMatch, OpponentKilledMidMatchGivesTheForfeitWinAndItsChipsOnce) {
    Player a = Start(), b = Start();
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    ASSERT_NO_FATAL_FAILURE(a.Do("score 3"));
    ASSERT_NO_FATAL_FAILURE(a.Do("innings 2"));
    b.proc->Kill(SIGKILL);
    ASSERT_TRUE(a.Saw("status Your opponent has left the game."));
    ASSERT_TRUE(a.Saw("exitbutton"));
    ASSERT_NO_FATAL_FAILURE(a.Do("exit"));
    // The loser scored nothing: the reward doubles.
    auto results = a.proc->Expect("results loser=1", kLong);
    ASSERT_TRUE(results);
    EXPECT_EQ(Field(*results, "reward"), std::to_string(2 * kReward));
    EXPECT_EQ(Field(*results, "reports"), "1");
    ASSERT_NO_FATAL_FAILURE(a.Do("leave"));
    ASSERT_TRUE(a.Saw("menu"));

    auto penalties = Entries(b, "penalty");
    ASSERT_EQ(penalties.size(), 1u);
    EXPECT_EQ(penalties[0].amount, -kStake);
    ASSERT_NO_FATAL_FAILURE(ExpectOneStake(a));
    ASSERT_NO_FATAL_FAILURE(ExpectOneStake(b));
    EXPECT_EQ(Chips(b), b.chips - 2 * kStake);
    EXPECT_EQ(Chips(a), a.chips - kStake + 2 * kReward);
    EXPECT_TRUE(Entries(a, "refund").empty()) << "a scoring player gets no stake back";
}

// A three-ball fight played to the end with real strokes through the realtime service: the room's
// creator misses on purpose (the turn passes), then each stroke is one the simulator says scores from
// where the balls stand, until a seat's energy is gone. A target of 1 makes the energy 20, so one
// point ends it.
TEST_F(OnlineMatch, ThreeBallFightPlayedToTheEndWithRealStrokes) {
    realtime = std::make_unique<ServerProcess>(4000, 1);
    Player a = Start(), b = Start();
    const DumpOnFailure dump{a, b};
    for (Player* p : {&a, &b}) ASSERT_NO_FATAL_FAILURE(p->Do("target 1"));
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    const auto before = RelayedBytes();
    const int loser = PlayToTheEnd(a, b, [](int seat, int k, const std::string& balls) {
        if (k == 0) return std::string("90,0.15");
        const std::string s = FindStroke("practice3", seat, balls);
        return s.empty() ? std::string("45,0.7") : s;
    });
    ASSERT_TRUE(loser == 0 || loser == 1);
    ASSERT_NO_FATAL_FAILURE(ExpectSameShots(a, b));
    auto verdicts = a.proc->Matching("verdict ");
    EXPECT_EQ(Field(verdicts.front(), "change"), "1") << "the opening miss passes the turn";
    // The point that ends a fight ends the match at its contact: it shows in the score, not in a verdict.
    EXPECT_FALSE(a.proc->Matching("points ").empty()) << "a point ended the fight";
    Player& winner = loser == 0 ? b : a;
    Player& lost = loser == 0 ? a : b;
    ASSERT_NO_FATAL_FAILURE(ReportBandwidth(a, b, before, "three-ball fight"));
    ASSERT_NO_FATAL_FAILURE(ExpectSettled(winner, lost, LoserScored(a, loser)));
}

// A four-ball match to the end: each stroke is one the simulator finds round three cushions onto both
// reds from where the balls stand; with a target of 1 the first is the shooter's only point and the
// next finishes the match.
TEST_F(OnlineMatch, FourBallPlayedToTheEndWithRealStrokes) {
    realtime = std::make_unique<ServerProcess>(4000, 1);
    Player a = Start(), b = Start();
    const DumpOnFailure dump{a, b};
    for (Player* p : {&a, &b}) ASSERT_NO_FATAL_FAILURE(p->Do("target 1"));
    ASSERT_NO_FATAL_FAILURE(a.Do("play 2 0"));
    ASSERT_TRUE(a.Saw("waiting"));
    ASSERT_NO_FATAL_FAILURE(b.Do("play 2 0"));
    for (Player* p : {&a, &b}) ASSERT_TRUE(p->Saw("started")) << "account " << p->idx;
    const auto before = RelayedBytes();
    const int loser = PlayToTheEnd(a, b, [](int seat, int, const std::string& balls) {
        std::string s = FindStroke("practice4", seat, balls, "THREE");
        if (s.empty()) s = FindStroke("practice4", seat, balls);
        return s.empty() ? std::string("45,0.7") : s;
    });
    ASSERT_TRUE(loser == 0 || loser == 1);
    ASSERT_NO_FATAL_FAILURE(ExpectSameShots(a, b));
    Player& winner = loser == 0 ? b : a;
    Player& lost = loser == 0 ? a : b;
    EXPECT_FALSE(a.proc->Matching("points ").empty());
    ASSERT_NO_FATAL_FAILURE(ReportBandwidth(a, b, before, "four-ball"));
    ASSERT_NO_FATAL_FAILURE(ExpectSettled(winner, lost, LoserScored(a, loser)));
}

// The opponent's process dies while the balls of its stroke run: the survivor, who had scored, sees the
// notice, leaves through the exit button and wins by forfeit with the doubled reward once; the cut shot
// never ends on its device.
TEST_F(OnlineMatch, OpponentKilledMidShotGivesTheForfeitWinOnce) {
    Player a = Start(), b = Start();
    const DumpOnFailure dump{a, b};
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    // a scores (the turn stays), then misses on purpose and the turn passes.
    ASSERT_TRUE(MayStrike(a, 1));
    const std::string point = FindStroke("practice3", 0, BallsOf(a, b));
    ASSERT_FALSE(point.empty()) << "no scoring stroke from the opening line-up";
    ASSERT_NO_FATAL_FAILURE(a.Do("stroke " + point));
    ASSERT_TRUE(MayStrike(a, 2));
    EXPECT_FALSE(a.proc->Matching("points 1,0").empty() && a.proc->Matching("points 2,0").empty());
    ASSERT_NO_FATAL_FAILURE(a.Do("stroke 90,0.15"));
    ASSERT_TRUE(MayStrike(b, 1));
    ASSERT_NO_FATAL_FAILURE(b.Do("stroke 45,1"));
    std::this_thread::sleep_for(milliseconds(300));
    b.proc->Kill(SIGKILL);

    ASSERT_TRUE(a.Saw("status Your opponent has left the game."));
    ASSERT_TRUE(a.Saw("exitbutton"));
    EXPECT_EQ(a.proc->Matching("end ").size(), 2u) << "the cut shot has no end";
    ASSERT_NO_FATAL_FAILURE(a.Do("exit"));
    auto results = a.proc->Expect("results loser=1", kLong);
    ASSERT_TRUE(results);
    EXPECT_EQ(Field(*results, "reward"), std::to_string(2 * kReward));
    EXPECT_EQ(Field(*results, "reports"), "1");
    for (int i = 0; i < 100 && Chips(a) != a.chips - kStake + 2 * kReward; ++i)
        std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(Chips(a), a.chips - kStake + 2 * kReward);
    EXPECT_EQ(Chips(b), b.chips - kStake);
    ASSERT_NO_FATAL_FAILURE(ExpectOneStake(a));
    ASSERT_NO_FATAL_FAILURE(ExpectOneStake(b));
    int64_t wins = 0;
    for (const auto& st : storage->GetStats(a.idx)) wins += st.win;
    EXPECT_EQ(wins, 1);
}

// The realtime service dies under both: each sees the notice and the exit button and gets back to the
// menu; the room's creator, who had not scored, has its stake back.
TEST_F(OnlineMatch, RealtimeKilledShowsTheNoticeAndTheWayBackToTheMenu) {
    Player a = Start(), b = Start();
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    realtime->Process().Kill(SIGKILL);
    for (Player* p : {&a, &b}) {
        ASSERT_TRUE(p->Saw("status The connection to the server was lost.", milliseconds(30000)))
            << "account " << p->idx;
        ASSERT_TRUE(p->Saw("exitbutton"));
        ASSERT_NO_FATAL_FAILURE(p->Do("exit"));
        ASSERT_TRUE(p->Saw("menu")) << "account " << p->idx;
    }
    // The creator's refund is asked for on the way out; give it a moment to land.
    for (int i = 0; i < 100 && Entries(a, "refund").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Entries(a, "refund").size(), 1u);
    EXPECT_EQ(Chips(a), a.chips);
    ASSERT_NO_FATAL_FAILURE(ExpectOneStake(b));
    EXPECT_TRUE(Entries(b, "penalty").empty());
}

// The first player practises alone while waiting; the second arriving ends the practice and the match
// starts with the rules chosen in the menu.
TEST_F(OnlineMatch, PracticeWhileWaitingGivesWayToTheMatch) {
    Player a = Start(), b = Start();
    ASSERT_NO_FATAL_FAILURE(a.Do("play 1 0"));  // three-ball, target score (type 1)
    ASSERT_TRUE(a.Saw("waiting"));
    ASSERT_NO_FATAL_FAILURE(a.Do("practice"));
    ASSERT_TRUE(a.Saw("practising type=2"));
    ASSERT_NO_FATAL_FAILURE(b.Do("play 1 0"));
    for (Player* p : {&a, &b}) ASSERT_TRUE(p->Saw("started type=1")) << "account " << p->idx;
    for (Player* p : {&a, &b}) {
        ASSERT_TRUE(p->Shows("staked", kLong));
        ASSERT_NO_FATAL_FAILURE(ExpectOneStake(*p));
    }
}

// Nobody strikes: the shot clock runs out on the turn player's device, which times everyone out, and
// the turn passes on both devices alike.
TEST_F(OnlineMatch, TurnTimeOutReachesBothDevicesAndPassesTheTurn) {
    Player a = Start(), b = Start();
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    for (Player* p : {&a, &b})
        EXPECT_TRUE(p->Saw("turn 1 timeouts=1", milliseconds(60000))) << "account " << p->idx;
    for (Player* p : {&a, &b}) EXPECT_TRUE(p->proc->Matching("turn 1 timeouts=2").empty());
}

// The opponent leaves through the table's exit: on the second player's device that only leaves; the
// room's creator, who had not scored after two innings, gets its stake back and the leaver pays the
// penalty, then it is back at the menu without a result.
TEST_F(OnlineMatch, LeaverWithoutScoreOnEitherSideSettlesOnlyOnTheCreatorsDevice) {
    Player a = Start(), b = Start();
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    ASSERT_NO_FATAL_FAILURE(a.Do("innings 2"));
    ASSERT_NO_FATAL_FAILURE(b.Do("leave"));
    ASSERT_TRUE(b.Saw("menu"));
    ASSERT_TRUE(a.Saw("exitbutton"));
    ASSERT_NO_FATAL_FAILURE(a.Do("exit"));
    ASSERT_TRUE(a.Saw("menu"));
    EXPECT_TRUE(a.proc->Matching("results").empty()) << "no score, no forfeit win";
    for (int i = 0; i < 100 && (Entries(a, "refund").empty() || Entries(b, "penalty").empty()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Entries(a, "refund").size(), 1u);
    EXPECT_EQ(Entries(b, "penalty").size(), 1u);
    EXPECT_TRUE(Entries(b, "refund").empty()) << "the second device settles nothing";
    EXPECT_EQ(Chips(a), a.chips);
    EXPECT_EQ(Chips(b), b.chips - 2 * kStake);
}

// After a fight that the room's creator ends with a real point (the target is 1), both ask for a
// rematch: one that cannot pay is refused on its own device and sends nothing, a single request only
// marks its card, and both requests start the next match with each stake charged once more; both
// results reached the server.
TEST_F(OnlineMatch, RematchNeedsBothPlayersAndTheStake) {
    Player a = Start(), b = Start();
    const DumpOnFailure dump{a, b};
    for (Player* p : {&a, &b}) ASSERT_NO_FATAL_FAILURE(p->Do("target 1"));
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    // b spends all but 500 of its chips elsewhere.
    storage->ApplyChips(b.idx, -(Chips(b) - 500), "grant", false, std::time(nullptr));
    b.proc->Send("refresh");
    ASSERT_TRUE(b.Saw("chips 500"));
    ASSERT_TRUE(MayStrike(a, 1));
    const std::string point = FindStroke("practice3", 0, BallsOf(a, b));
    ASSERT_FALSE(point.empty()) << "no scoring stroke from the opening line-up";
    ASSERT_NO_FATAL_FAILURE(a.Do("stroke " + point));
    for (Player* p : {&a, &b}) ASSERT_TRUE(p->Saw("results loser=1"));

    ASSERT_NO_FATAL_FAILURE(b.Do("rematch"));
    EXPECT_EQ(b.proc->Matching("message ").size(), 1u);  // not enough chips (shown before "ok")
    ASSERT_NO_FATAL_FAILURE(a.Do("rematch"));
    ASSERT_TRUE(b.Saw("rematchasked 0"));
    EXPECT_FALSE(a.Shows("rematchasked 1", milliseconds(1000)));

    server->Grant(b.idx, 5000);
    b.proc->Send("refresh");
    ASSERT_TRUE(b.Saw("chips 5500"));
    ASSERT_NO_FATAL_FAILURE(b.Do("rematch"));
    for (Player* p : {&a, &b}) {
        ASSERT_TRUE(p->proc->WaitCount("started", 2, kLong).size() == 2) << "account " << p->idx;
        for (int i = 0; i < 100 && Entries(*p, "stake").size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(Entries(*p, "stake").size(), 2u) << "account " << p->idx;
    }
    const auto stats = storage->GetStats(a.idx);
    int64_t wins = 0;
    for (const auto& s : stats) wins += s.win;
    EXPECT_EQ(wins, 1);
    // b had not scored: the winner's reward doubled.
    EXPECT_EQ(Chips(a), a.chips - 2 * kStake + 2 * kReward);
}

// The waiting panel and the match with both seats' panels, as each player sees them (drawn by the
// renderer under a virtual display; the pictures go to ONLINE_SHOTS_DIR).
TEST_F(OnlineMatch, WaitingPanelAndMatchScreens) {
    const char* dir = std::getenv("ONLINE_SHOTS_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "ONLINE_SHOTS_DIR is not set";
    const std::string out = dir;
    Player a = Start(true), b = Start(true);
    ASSERT_NO_FATAL_FAILURE(a.Do("play 0 0"));
    ASSERT_TRUE(a.Saw("waiting"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_NO_FATAL_FAILURE(a.Do("screenshot " + out + "/online_waiting.png"));
    ASSERT_NO_FATAL_FAILURE(b.Do("play 0 0"));
    for (Player* p : {&a, &b}) ASSERT_TRUE(p->Saw("started"));
    // Drawing slows the frames; the balls come out after the turn banner.
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    ASSERT_NO_FATAL_FAILURE(b.Do("emoticon 2"));
    ASSERT_TRUE(a.Saw("emoticon 1 2"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_NO_FATAL_FAILURE(a.Do("screenshot " + out + "/online_match_seat0.png"));
    ASSERT_NO_FATAL_FAILURE(b.Do("screenshot " + out + "/online_match_seat1.png"));
    // The results with the winner's reward and the experience bar.
    ASSERT_NO_FATAL_FAILURE(a.Do("score 4"));
    for (Player* p : {&a, &b}) ASSERT_NO_FATAL_FAILURE(p->Do("gameover 1"));
    ASSERT_TRUE(a.Saw("results loser=1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(9000));
    ASSERT_NO_FATAL_FAILURE(a.Do("screenshot " + out + "/online_results_winner.png"));
}

// What a command prints, standard error left out.
std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The lines of text that start with `prefix`.
std::vector<std::string> LinesOf(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// Each device keeps the match as a replay: the shooter from what it sent, the watcher from what it
// accepted, each device both in turn. Both files hold the same strokes resting in the same places, the
// game plays each back to the same end, and this build plays every stroke of both again to it (the
// watched strokes from the cue's pose in their first record).
TEST_F(OnlineMatch, ReplaysKeptByBothDevicesPlayBackTheSame) {
    realtime = std::make_unique<ServerProcess>(4000, 1);
    Player a = Start(), b = Start();
    const DumpOnFailure dump{a, b};
    for (Player* p : {&a, &b}) ASSERT_NO_FATAL_FAILURE(p->Do("target 1"));
    ASSERT_NO_FATAL_FAILURE(Meet(a, b));
    const int loser = PlayToTheEnd(a, b, [](int seat, int k, const std::string& balls) {
        if (k == 0) return std::string("90,0.15");
        if (k == 1) return std::string("200,0.35,0.3,0.2");
        const std::string s = FindStroke("practice3", seat, balls);
        return s.empty() ? std::string("45,0.7") : s;
    });
    ASSERT_TRUE(loser == 0 || loser == 1);
    const std::string dir = ::testing::TempDir();
    const std::string fa = dir + "online-seat0-" + std::to_string(getpid()) + ".replay";
    const std::string fb = dir + "online-seat1-" + std::to_string(getpid()) + ".replay";
    ASSERT_NO_FATAL_FAILURE(a.Do("replay " + fa));
    ASSERT_NO_FATAL_FAILURE(b.Do("replay " + fb));

    const std::string sim = BILLIARDS_SIM_PATH;
    const std::string la = Output(sim + " replay " + fa), lb = Output(sim + " replay " + fb);
    EXPECT_NE(la.find("recorded by seat 0"), std::string::npos) << la;
    EXPECT_NE(lb.find("recorded by seat 1"), std::string::npos) << lb;
    // Each stroke: its seat, its records and its resting places, the same in both files.
    auto strokes = [](const std::string& text) {
        std::vector<std::string> out;
        for (std::string line : LinesOf(text, "stroke ")) {
            const size_t cut = line.find(", played here"), cut2 = line.find(", watched");
            const size_t at = cut != std::string::npos ? cut : cut2;
            const size_t rest = line.find(", rests at");
            out.push_back(line.substr(0, at) + line.substr(rest));
        }
        return out;
    };
    const std::vector<std::string> sa = strokes(la), sb = strokes(lb);
    EXPECT_GE(sa.size(), 3u) << la;
    EXPECT_EQ(sa, sb) << la << lb;
    // Every shot that ended is kept, and the one whose point ended the match at its contact.
    EXPECT_EQ(sa.size(), a.proc->Matching("end ").size() + 1) << la;

    // The game plays both files to the same end.
    const std::string game = std::string(BILLIARDS_GAME_PATH) + " --headless --no-local-backend --speed 4 " +
                             "--frames 6000 --replay ";
    const std::string env = "BILLIARDS_DATA_DIR=" + dir + "replay-play-" + std::to_string(getpid()) + " ";
    const auto ea = LinesOf(Output(env + game + fa + " 2>/dev/null"), "replay: ");
    const auto eb = LinesOf(Output(env + game + fb + " 2>/dev/null"), "replay: ");
    ASSERT_EQ(ea.size(), 1u);
    ASSERT_EQ(eb.size(), 1u);
    EXPECT_NE(ea[0].find(", ended"), std::string::npos) << ea[0];
    const auto lastA = Numbers(ea[0].substr(ea[0].find("balls ") + 6));
    const auto lastB = Numbers(eb[0].substr(eb[0].find("balls ") + 6));
    ASSERT_EQ(lastA.size(), 6u) << ea[0];
    ASSERT_EQ(lastB.size(), 6u) << eb[0];
    for (size_t i = 0; i < lastA.size(); ++i) EXPECT_NEAR(lastA[i], lastB[i], 1e-3) << ea[0] << "\n" << eb[0];

    for (const std::string& f : {fa, fb}) {
        const std::string v = Output(sim + " replay " + f + " --verify --quiet");
        EXPECT_NE(v.find(" 0 differ, 1 skipped"), std::string::npos) << v;  // the unfinished last one
        std::remove(f.c_str());
    }
}

}  // namespace
