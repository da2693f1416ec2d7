// Two game servers on one database answer as one: a race for the same chips split across both, a
// mail step begun on one and finished on the other, a match's stake settled on the other server.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <random>
#include <thread>

#include "harness.h"

namespace it {
namespace {

int64_t Chips(Client& c, const Player& p) {
    return c.Post("/refresh_chip", p.Auth()).Json()["chip"].get<int64_t>();
}

TEST(TwoServers, FiftyPurchasesSplitBetweenThemBuyWhatTheChipsAfford) {
    ServerProcess a;
    ServerProcess b({}, a.db());
    Client c(a.port());
    Player p = SignUpGuest(c);
    const int64_t price = 50000;  // cue 1
    // Chips for ten stakes of one room: ten of fifty charges can be paid, whichever server takes them.
    Grant(a, p, 10 * 1000);
    std::atomic<int> successes{0}, answered{0};
    std::barrier start(50);
    std::vector<std::thread> threads;
    for (int i = 0; i < 50; ++i) {
        threads.emplace_back([&, i] {
            Client mine(i % 2 ? b.port() : a.port());
            mine.Raw("GET", "/healthz", "");
            start.arrive_and_wait();
            auto r = mine.Post("/chip_update", p.With({{"chip", "-1000"}, {"inapp", "0"}}));
            if (r.status == 200) ++answered;
            if (r.status == 200 && r.Json().contains("chip")) ++successes;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered, 50);
    EXPECT_EQ(successes, 10);
    EXPECT_EQ(Chips(c, p), 0);

    // The same for one item bought five times over through both servers at once.
    Grant(a, p, price);
    successes = 0;
    std::barrier again(10);
    threads.clear();
    for (int i = 0; i < 10; ++i) {
        threads.emplace_back([&, i] {
            Client mine(i % 2 ? b.port() : a.port());
            mine.Raw("GET", "/healthz", "");
            again.arrive_and_wait();
            auto r = mine.Post("/purchased_cue",
                               p.With({{"chip", std::to_string(-price)}, {"cue", "3"}, {"cueIndex", "1"}}));
            if (r.status == 200 && r.Json().contains("chip")) ++successes;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Chips(c, p), 0);
}

TEST(TwoServers, ACodeMailedThroughOneIsCheckedThroughTheOther) {
    ServerProcess a({"--mail-interval", "0", "--wrong-code-lockout", "4"});
    ServerProcess b({"--mail-interval", "0", "--wrong-code-lockout", "4"}, a.db());
    Client ca(a.port()), cb(b.port());
    const std::string email = "pool" + std::to_string(::getpid()) + "@example.com";
    Player owner = SignUpGuest(ca);
    ASSERT_EQ(ca.Post("/send_email", owner.With({{"email", email}})).Json()["stat"], 1);
    const std::string code = LatestCode(a.outbox(), email);
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(cb.Post("/check_code", owner.With({{"email", email}, {"code", code}})).Json()["status"], 1);

    // Wrong codes typed through both servers count against one lock-out.
    auto login = ca.Post("/check_email", {{"newuser", "1"}, {"email", email}}).Json();
    ASSERT_EQ(login["idx"], owner.idx) << "the address was confirmed through the other server";
    Player device{owner.idx, login["memberid"].get<std::string>()};
    ASSERT_EQ(cb.Post("/send_email", device.With({{"email", email}})).Json()["stat"], 1);
    const std::string fresh = LatestCode(b.outbox(), email);
    const std::string wrong = fresh == "000000" ? "111111" : "000000";
    for (int i = 0; i < 4; ++i) {
        Client& via = i % 2 ? cb : ca;
        EXPECT_EQ(via.Post("/check_code", device.With({{"email", email}, {"code", wrong}})).Json()["status"],
                  0);
    }
    for (Client* via : {&ca, &cb}) {
        auto locked = via->Post("/check_code", device.With({{"email", email}, {"code", fresh}})).Json();
        EXPECT_EQ(locked["status"], 0);
        EXPECT_GT(locked["retry_after"].get<int64_t>(), 0);
    }
}

TEST(TwoServers, AStakeChargedOnOneIsRefundedOrPenalisedOnTheOther) {
    ServerProcess a;
    ServerProcess b({}, a.db());
    Client ca(a.port()), cb(b.port());

    // Refund: once, through either server.
    Player p = SignUpGuest(ca);
    StartMatch(ca, a, p);
    EXPECT_TRUE(cb.Post("/chip_update", p.With({{"chip", "1000"}, {"inapp", "0"}})).Json().contains("chip"));
    EXPECT_FALSE(ca.Post("/chip_update", p.With({{"chip", "1000"}, {"inapp", "0"}})).Json().contains("chip"));
    EXPECT_FALSE(cb.Post("/chip_update", p.With({{"chip", "1000"}, {"inapp", "0"}})).Json().contains("chip"));

    // Penalty: both stakes paid through one server, the leaver charged through the other, once.
    Player loser = SignUpGuest(ca), caller = SignUpGuest(ca);
    Grant(a, loser, 1000);
    StartMatch(ca, a, loser);
    StartMatch(cb, b, caller);
    auto penalty = [&](Client& via) {
        return via
            .Post("/penalty_chip",
                  {{"idx", std::to_string(loser.idx)}, {"member_id", caller.memberId}, {"chip", "-1000"}})
            .status;
    };
    EXPECT_EQ(penalty(cb), 200);
    EXPECT_EQ(penalty(ca), 403);
    EXPECT_EQ(penalty(cb), 403);
    EXPECT_EQ(Chips(cb, loser), 0);

    // A result after a stake charged on the other server is that match's; a second one is not.
    Player player = SignUpGuest(ca);
    StartMatch(ca, a, player);
    auto first = cb.Post("/update_result", ResultForm(player));
    EXPECT_TRUE(first.Json().contains("chip")) << first.body;
    EXPECT_FALSE(ca.Post("/update_result", ResultForm(player)).Json().contains("chip"));
}

}  // namespace
}  // namespace it
