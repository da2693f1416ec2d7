// Parallel requests on one account, a crash in the middle of a stream of updates, and a run of
// random and malformed requests.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

#include "backend/storage/pg_session.h"
#include "backend/storage/storage.h"
#include "harness.h"

namespace it {
namespace {

using nlohmann::json;

// Asks the server instead of the database. A reply without a chip number makes get throw, which
// fails the calling test.
int64_t Chips(Client& c, const Player& p) {
    return c.Post("/refresh_chip", p.Auth()).Json()["chip"].get<int64_t>();
}

// Races five copies of ten different purchases against a balance that covers one copy of each. A
// double charge, a lost deduction or an overwritten purchase mask would show in the counts or in
// the final account.
TEST(Concurrency, FiftyParallelPurchasesWithChipsForTen) {
    ServerProcess server;
    Client c(server.port());
    Player p = SignUpGuest(c);
    // Level 10 for skill 1, then exactly the price of cues 1..9 and skill 1.
    Record(server, p, 130, 0, 0, 0);
    const int64_t cuePrices[] = {50000, 100000, 200000, 300000, 500000, 800000, 1000000, 3000000, 5000000};
    // Starts at the price of the skill; with the nine cues, 10950000 together, the total is
    // 11050000. Nothing is left over, so a single item charged twice would leave another one
    // unaffordable.
    int64_t total = 100000;
    for (int64_t price : cuePrices) total += price;
    Grant(server, p, total);
    ASSERT_EQ(Chips(c, p), total);

    // Five requests for each of the ten items, all sent from the account's starting view of itself.
    std::vector<std::pair<std::string, Fields>> requests;
    for (int copy = 0; copy < 5; ++copy) {
        for (int cue = 1; cue <= 9; ++cue) {
            // The mask names the starting cue and the one being bought: cue 3 sends 1 | 8 = 9. No
            // request knows of the other purchases, so the server has to merge the masks; storing
            // one as sent would lose cues bought meanwhile.
            requests.push_back({"/purchased_cue", p.With({{"chip", std::to_string(-cuePrices[cue - 1])},
                                                          {"cue", std::to_string(1 | (1 << cue))},
                                                          {"cueIndex", std::to_string(cue)}})});
        }
        requests.push_back({"/purchased_skill", p.With({{"chip", "-100000"}, {"skill", "3"}})});
    }
    // The fixed seed repeats the same mix of items from run to run with the same library; the
    // threads' timing still varies.
    std::shuffle(requests.begin(), requests.end(), std::mt19937(7));
    std::atomic<int> successes{0}, answered{0};
    // The count must equal the number of threads, and each arrives once. With one arrival too few,
    // all of them would wait forever.
    std::barrier start(static_cast<std::ptrdiff_t>(requests.size()));
    std::vector<std::thread> threads;
    for (auto& [path, fields] : requests) {
        // The init-captures give the thread its own copies of path and fields, whose names end
        // with the loop pass while the thread runs on.
        threads.emplace_back([&, path = path, fields = fields] {
            Client mine(server.port());
            mine.Raw("GET", "/healthz", "");  // connected before the start line
            start.arrive_and_wait();
            auto r = mine.Post(path, fields);
            if (r.status == 200) ++answered;
            // A refused purchase also comes back as 200 but without a chip field, so the status
            // alone does not tell a sale from a refusal.
            if (r.status == 200 && r.Json().contains("chip")) ++successes;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered, 50);
    // One copy of each item wins and the other forty are refused. The checks below need all ten
    // winners to be different: 1023 is bits 0 to 9, the starting cue and cues 1 to 9, and skill 3
    // is bits 0 and 1.
    EXPECT_EQ(successes, 10);
    auto u = c.Post("/getalldata", p.Auth()).Json()["user"][0];
    EXPECT_EQ(u["chip"], 0);
    EXPECT_EQ(u["cue_purchase"], 1023);
    EXPECT_EQ(u["skill"], 3);
}

// 10000 chips cover ten of the fifty charges of 1000. If two requests both read 10000 and both
// wrote 9000, one deduction would be lost and an eleventh charge could pass; the success count and
// the final zero together rule that out.
TEST(Concurrency, ParallelSpendingNeverOverdraws) {
    ServerProcess server;
    Client c(server.port());
    Player p = SignUpGuest(c);
    Grant(server, p, 10000);
    std::atomic<int> successes{0};
    // Matches the loop count below; change both together or the threads never leave the barrier.
    std::barrier start(50);
    std::vector<std::thread> threads;
    for (int i = 0; i < 50; ++i) {
        threads.emplace_back([&] {
            Client mine(server.port());
            mine.Raw("GET", "/healthz", "");
            start.arrive_and_wait();
            auto r = mine.Post("/chip_update", p.With({{"chip", "-1000"}, {"inapp", "0"}}));
            if (r.status == 200 && r.Json().contains("chip")) ++successes;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(successes, 10);
    EXPECT_EQ(Chips(c, p), 0);
}

// Many players' start-up reads at once on few I/O threads (on PostgreSQL they share each thread's
// connection): each gets its own account, a wrong credential its refusal, and when the database cuts
// the server's connections under them the waiting ones get the usual failure and the next ones succeed.
TEST(Concurrency, StartUpReadsAnswerTheirOwnCallersThroughCutConnections) {
    // Two threads for sixteen players, so reads of different accounts overlap on the same thread
    // and a reply handed to the wrong caller can show up.
    ServerProcess server({"--threads", "2"});
    Client c(server.port());
    constexpr int kPlayers = 16;
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(SignUpGuest(c));
    Record(server, players[0], 10, 5, 5, 1);  // one with a rank to count
    // True when the address begins with "postgres"; other storage has no server sessions to cut,
    // so the test then expects no failure at all.
    const bool postgres = server.db().rfind("postgres", 0) == 0;
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0}, failed{0}, wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            Client mine(server.port());
            const Player& p = players[static_cast<size_t>(i)];
            // Runs until stop is set and for at least 50 rounds, whichever takes longer, so a slow
            // machine still gives enough answers for the count below.
            for (int n = 0; !stop || n < 50; ++n) {
                // Rounds 4, 9, 14 and so on send a wrong member_id, mixing refusals among the good
                // reads. A refusal that reached a neighbour's request would be counted as wrong.
                const bool refused = n % 5 == 4;
                const Fields wrongId{{"idx", std::to_string(p.idx)}, {"member_id", p.memberId + "x"}};
                auto r = mine.Post("/getalldata", refused ? wrongId : p.Auth());
                // The one failure a cut may cause. It is accepted at any moment here, because a
                // client cannot tell when the cut happens; the totals after the join limit how
                // many there may be.
                if (r.status == 500 && r.body == "{\"error\":\"internal\"}") {
                    ++failed;
                } else if (r.status == 200 && refused && r.body == "{\"error\":1}") {
                    ++answered;
                } else if (r.status == 200 && !refused && r.Json()["user"][0]["idx"] == p.idx) {
                    ++answered;
                } else {
                    ++wrong;
                    ADD_FAILURE() << r.status << " " << r.body;
                    // Leaving the loop ends this thread's requests, so one broken reply does not
                    // flood the log.
                    return;
                }
            }
            // After the cuts the reads work again.
            auto last = mine.Post("/getalldata", p.Auth());
            EXPECT_EQ(last.status, 200) << last.body;
        });
    }
    if (postgres) {
        // A session of its own, apart from the server's, which the query below spares by its pid.
        // Everything else connected to the same database is cut too, so nothing else should be
        // using it during this test.
        backend::PgSession admin(server.db());
        for (int cut = 0; cut < 3; ++cut) {
            // The pause lets the server reconnect and fill up with reads again, so each of the
            // three cuts meets requests in progress.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            admin.Exec(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                "WHERE datname = current_database() AND pid <> pg_backend_pid()",
                {});
        }
    }
    // Time for the reads to recover from the last cut before the threads are told to finish and
    // make their final read, which must succeed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    // Sixteen threads of at least 50 rounds make 800 requests or more, and 640 must be answered.
    // At that minimum up to 160 may fail with the cuts.
    EXPECT_GE(answered, kPlayers * 40);
    if (!postgres) {
        EXPECT_EQ(failed, 0);
    }
    EXPECT_GE(c.Post("/getalldata", players[0].Auth()).Json()["record"][0]["rank"], 1);  // counted
    std::printf("start-up reads: %d answered, %d failed with the cut\n", answered.load(), failed.load());
}

// Checks that a balance the server has reported is already stored. Every charge lowers the balance
// by the same stake, so each balance occurs once in the stream and identifies its update in the
// ledger.
TEST(Durability, EveryAnsweredUpdateSurvivesAKill) {
    ServerProcess server;
    Player p;
    {
        Client c(server.port());
        p = SignUpGuest(c);
    }
    // A client streams stake charges, each answered with a new balance; the server is killed while
    // requests are in flight.
    constexpr int64_t kStake = 1000;
    // Enough for all 100000 charges the streamer can send, so none is refused for lack of chips.
    Grant(server, p, kStake * 100000);
    // Written by the streamer alone and read after its join, so it needs no lock. While the thread
    // runs, the main thread follows the atomic answeredCount instead.
    std::vector<int64_t> answered;  // the balances the server answered
    std::atomic<size_t> answeredCount{0};
    std::atomic<bool> stop{false}, ended{false};
    std::thread streamer([&] {
        Client c(server.port());
        for (int i = 0; !stop && i < 100000; ++i) {
            auto r = c.Post("/chip_update", p.With({{"chip", std::to_string(-kStake)}, {"inapp", "0"}}));
            // The kill shows here as a request without a 200. That request may or may not have
            // been stored, which is why it is not recorded as answered.
            if (r.status != 200) break;  // the server is gone
            if (r.Json().contains("chip")) {
                answered.push_back(r.Json()["chip"].get<int64_t>());
                ++answeredCount;
            }
        }
        // Set on every normal way out of the loop, so the main thread's wait for 300 answers
        // cannot hang when the stream breaks off early.
        ended = true;
    });
    while (answeredCount < 300 && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (ended) {
        // Joined before FAIL returns from the test, since destroying a thread that is still
        // joinable terminates the process.
        streamer.join();
        FAIL() << "the stream stopped before the kill";
    }
    // The kill comes before stop, so that it hits a client which is still sending. Setting stop
    // first could let the stream run dry and leave nothing in flight.
    server.Kill();
    stop = true;
    streamer.join();
    server.Start();

    Client c(server.port());
    const int64_t balance = Chips(c, p);
    // Never empty here, as at least 300 answers came in before the kill. If it is 5000, the
    // restarted server may report 5000, or 4000 when the unanswered charge was stored as well.
    const int64_t last = answered.back();
    // Everything answered is there; at most the one request in flight at the kill may be too.
    EXPECT_TRUE(balance == last || balance == last - kStake) << balance << " vs " << last;

    // Reads the stored data directly, past the server, so the ledger is checked on its own and not
    // through what the server reports.
    auto storage = backend::OpenStorage(server.db(), 1);
    auto ledger = storage->GetLedger(p.idx);
    std::set<int64_t> balances;
    for (const auto& e : ledger) balances.insert(e.balanceAfter);
    for (int64_t a : answered)
        ASSERT_TRUE(balances.count(a)) << "answered update to " << a << " not in the ledger";
    ASSERT_FALSE(ledger.empty());
    // The newest ledger entry and the account must agree even after a kill. A balance stored
    // without its entry, or an entry without its balance, fails here.
    EXPECT_EQ(ledger.back().balanceAfter, balance);
}

// Random bytes, broken HTTP and mangled forms on every path; afterwards the server still answers.
TEST(Fuzz, MalformedRequestsLeaveTheServerServing) {
    // Sends six kinds of damaged traffic in turn and ignores the single replies. What counts is
    // that the process survives and still works at the end.
    ServerProcess server({"--log-level", "warn"});
    const uint16_t port = server.port();
    Client c(port);
    Player p = SignUpGuest(c);
    Grant(server, p, 777);

    const std::vector<std::string> paths = {"/check_server",
                                            "/check_version",
                                            "/checkid",
                                            "/signup",
                                            "/check_email",
                                            "/send_email",
                                            "/check_code",
                                            "/signupGoogle",
                                            "/signupApple",
                                            "/checkgoogleidSign",
                                            "/checkappleidSign",
                                            "/delete_user",
                                            "/getalldata",
                                            "/changeName",
                                            "/changePicture",
                                            "/setMission",
                                            "/chip_update",
                                            "/refresh_chip",
                                            "/purchased_cue",
                                            "/purchased_skill",
                                            "/changeCue",
                                            "/update_result",
                                            "/penalty_chip",
                                            "/set_user_gamemode",
                                            "/modify_user_gamemode",
                                            "/get_user_gamemode",
                                            "/leaderboard",
                                            "/my_ranking",
                                            "/get_rankday",
                                            "/healthz",
                                            "/",
                                            "/%00",
                                            "/../etc/passwd"};
    const std::vector<std::string> names = {"idx",      "member_id", "chip",  "cue",     "cueIndex",
                                            "skill",    "mode",      "type",  "email",   "code",
                                            "nickname", "count",     "field", "stage",   "energy",
                                            "googleid", "appleid",   "stats", "version", "newuser"};
    // Numbers at and past the 64-bit limits, the lowest of which has no positive counterpart,
    // forms that parsers read differently such as 1e9 and 0x10, broken percent escapes, quotes,
    // bytes that are not UTF-8, and a few valid values so that some requests get further.
    const std::vector<std::string> values = {"",
                                             "0",
                                             "-1",
                                             "1",
                                             "-0",
                                             "99999999999999999999",
                                             "-9223372036854775808",
                                             "1e9",
                                             "0x10",
                                             "%",
                                             "%zz",
                                             "%00",
                                             "' OR 1=1 --",
                                             "\"",
                                             "\\",
                                             std::string(300, 'a'),
                                             "\xff\xfe",
                                             "record_3_ball",
                                             "user_3ball_0",
                                             "a@b.cd",
                                             "NaN",
                                             "1.5"};
    // A fixed seed keeps the sequence the same between runs of one build, so a failure can be
    // repeated.
    std::mt19937 rng(3195);
    // Returns a copy; the list must not be empty, as the index is taken modulo its size.
    auto pick = [&](const auto& v) { return v[rng() % v.size()]; };
    auto randomBytes = [&](size_t n) {
        std::string s(n, '\0');
        for (char& ch : s) ch = static_cast<char>(rng() & 0xff);
        return s;
    };

    const int kRequests = 4000;
    for (int i = 0; i < kRequests; ++i) {
        std::string body;
        // The kinds take turns: of 4000 requests the first four kinds get 667 each and the last
        // two 666.
        switch (i % 6) {
            case 0: {  // plausible forms with hostile values
                int n = static_cast<int>(rng() % 8);
                // Zero to seven fields, where names may repeat and values go in without escaping,
                // so a stray % or = reaches the form parser as it is.
                for (int k = 0; k < n; ++k) body += (k ? "&" : "") + pick(names) + "=" + pick(values);
                // One time in three the real credentials follow, so some of the bad values get
                // past the account check. An idx drawn above then appears twice, and with no other
                // field the body begins with an empty one.
                if (rng() % 3 == 0) body += "&idx=" + std::to_string(p.idx) + "&member_id=" + p.memberId;
                // One request in ten uses PUT and one in five a content type that is not a form.
                c.Raw(rng() % 10 ? "POST" : "PUT", pick(paths), body,
                      rng() % 5 ? "application/x-www-form-urlencoded" : "text/plain");
                break;
            }
            case 1:  // random body on a real path
                c.Raw("POST", pick(paths), randomBytes(rng() % 600));
                break;
            case 2:  // random bytes instead of HTTP
                SendRaw(port, randomBytes(1 + rng() % 300), 200);
                break;
            case 3: {  // broken request lines and headers
                static const char* broken[] = {
                    "POST /chip_update HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\nidx=1",
                    "POST /chip_update HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
                    "POST /chip_update HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
                    "GARBAGE\r\n\r\n",
                    "POST /checkid HTTP/9.9\r\n\r\n",
                    "POST  HTTP/1.1\r\n\r\n",
                    "POST /checkid HTTP/1.1\r\nHost: x\r\nContent-Length: 20\r\n\r\nidx=1",  // truncated
                };
                // The 7 is the number of entries above; keep it in step when adding one.
                SendRaw(port, broken[rng() % 7], 200);
                break;
            }
            case 4: {  // oversize headers or bodies
                std::string req =
                    "POST /getalldata HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'h') + "\r\n\r\n";
                // Half the time the large headers give way to a body of 20000 bytes whose
                // Content-Length is correct, so size is the only unusual thing about it.
                if (rng() % 2)
                    req = "POST /getalldata HTTP/1.1\r\nHost: x\r\nContent-Length: 20000\r\n\r\n" +
                          std::string(20000, 'b');
                SendRaw(port, req, 300);
                break;
            }
            default: {  // many fields
                // The bound is drawn anew on each pass, so the body gets at least 40 and at most
                // 239 fields, with an empty one after the last "&".
                for (int k = 0; k < 40 + static_cast<int>(rng() % 200); ++k)
                    body += "f" + std::to_string(k) + "=1&";
                c.Raw("POST", pick(paths), body);
            }
        }
    }
    // The health check shows that the process still answers, and the sign-up that it can still
    // create an account and return a full member_id.
    EXPECT_EQ(c.Raw("GET", "/healthz", "").status, 200);
    EXPECT_EQ(SignUpGuest(c).memberId.size(), 32u);
}

}  // namespace
}  // namespace it
