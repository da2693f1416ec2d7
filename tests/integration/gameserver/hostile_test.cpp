// What a hostile client tries against a running billiards-server: wiping another account's chips,
// minting chips, score and experience, and holding every connection. Each attack fails while a
// normal client is served. Also: code-mail bombing, log-in blocking and guessing, hidden characters
// in names and forged lobby counts.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <memory>
#include <thread>

#include "harness.h"

namespace it {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

int64_t Balance(Client& c, const Player& p) {
    return c.Post("/refresh_chip", p.Auth()).Json()["chip"].get<int64_t>();
}

TEST(Hostile, PenaltiesOnAStrangerNeverWipeItsChips) {
    ServerProcess server({"--log-level", "warn"});
    Client c(server.port());
    Player victim = SignUpGuest(c), attacker = SignUpGuest(c);
    Grant(server, victim, 5000);
    StartMatch(c, server, attacker);  // the attacker even pays a stake of its own
    for (int i = 0; i < 10; ++i) {
        auto r = c.Post(
            "/penalty_chip",
            {{"idx", std::to_string(victim.idx)}, {"chip", "-1000"}, {"member_id", attacker.memberId}});
        EXPECT_EQ(r.status, 403) << i;
    }
    EXPECT_EQ(Balance(c, victim), 5000);
}

TEST(Hostile, ChipScoreAndExperienceStayWithinWhatTheGameAwards) {
    ServerProcess server({"--log-level", "warn", "--chip-gain-per-day", "3000"});
    Client c(server.port());
    Player p = SignUpGuest(c);
    auto chip = [&](const char* amount) {
        return c.Post("/chip_update", p.With({{"chip", amount}, {"inapp", "0"}})).Json();
    };
    for (const char* minted : {"2147483647", "1000", "1", "-7"})
        EXPECT_TRUE(chip(minted).contains("error")) << minted;
    EXPECT_EQ(Balance(c, p), 0);

    // Results beyond a 1000-chip room's match, each after a real stake.
    const Fields kForged[] = {
        {{"win", "1"}, {"chip", "2147483647"}},
        {{"score", "2147483647"}},
        {{"exp", "100000"}},
        {{"win", "0"}, {"chip", "2000"}},
        {{"win", "1"}, {"chip", "2000"}, {"score", "5"}, {"highrun", "6"}},
    };
    for (const Fields& forged : kForged) {
        StartMatch(c, server, p);
        EXPECT_TRUE(c.Post("/update_result", ResultForm(p, forged)).Json().contains("error"))
            << forged[0].first;
    }
    // No stake: no result at all.
    EXPECT_TRUE(c.Post("/update_result", ResultForm(p, {{"exp", "5"}})).Json().contains("error"));
    auto user = c.Post("/getalldata", p.Auth()).Json()["user"][0];
    EXPECT_EQ(user["chip"], 0);
    EXPECT_EQ(user["exp"], 0);
    EXPECT_EQ(user["level"], 1);

    // What the game really sends passes: a mission's reward once, a won match's reward, a stake's
    // refund; the day's allowance then stops further gains.
    ASSERT_EQ(c.Post("/setMission", p.With({{"stage", "1"}, {"energy", "3"}})).Json()["error"], 0);
    EXPECT_EQ(chip("1000"), nlohmann::json({{"chip", 1000}}));
    EXPECT_TRUE(chip("1000").contains("error")) << "a stage pays once";
    StartMatch(c, server, p);
    EXPECT_EQ(chip("1000")["chip"], 2000) << "the stake comes back";
    StartMatch(c, server, p);
    auto won =
        c.Post(
             "/update_result",
             ResultForm(p, {{"win", "1"}, {"chip", "2000"}, {"score", "5"}, {"inning", "3"}, {"exp", "20"}}))
            .Json();
    EXPECT_EQ(won["chip"], 4000);
    StartMatch(c, server, p);
    EXPECT_TRUE(
        c.Post("/update_result", ResultForm(p, {{"win", "1"}, {"chip", "2000"}})).Json().contains("error"))
        << "over the day's allowance";
    user = c.Post("/getalldata", p.Auth()).Json()["user"][0];
    EXPECT_EQ(user["chip"], 4000);
    EXPECT_EQ(user["exp"], 20);
}

// An account with a confirmed address, as its owner set it up.
Player ConfirmedOwner(Client& c, const ServerProcess& server, const std::string& email) {
    auto s = c.Post("/signup", {{"device", "Android"}, {"region", "KR"}, {"stats", "1"}}).Json();
    Player owner{s["idx"].get<int64_t>(), s["member_id"].get<std::string>()};
    EXPECT_EQ(c.Post("/send_email", owner.With({{"email", email}})).Json()["stat"], 1);
    EXPECT_EQ(
        c.Post("/check_code", owner.With({{"email", email}, {"code", LatestCode(server.outbox(), email)}}))
            .Json()["status"],
        1);
    return owner;
}

TEST(Hostile, AskingForTicketsNeverBlocksTheOwnersLogIn) {
    ServerProcess server({"--log-level", "warn", "--mail-interval", "0"});
    Client c(server.port());
    const std::string email = "blocked@example.com";
    Player owner = ConfirmedOwner(c, server, email);
    auto ticket = [&] {
        return c.Post("/check_email", {{"newuser", "1"}, {"email", email}})
            .Json()["memberid"]
            .get<std::string>();
    };
    Player device{owner.idx, ticket()};
    for (int i = 0; i < 5; ++i) ticket();  // someone else asks for the same address again and again
    ASSERT_EQ(c.Post("/send_email", device.With({{"email", email}})).Json()["stat"], 1);
    auto in =
        c.Post("/check_code", device.With({{"email", email}, {"code", LatestCode(server.outbox(), email)}}))
            .Json();
    EXPECT_EQ(in["status"], 1);
    EXPECT_EQ(in["member_id"], owner.memberId);
}

// Every ticket is a row in the database until it expires: one client holds only a few at a time, and
// is told when it may ask again.
TEST(Hostile, LiveLogInTicketsPerClientAreCapped) {
    ServerProcess server({"--log-level", "warn", "--mail-interval", "0", "--tickets-per-client", "3"});
    Client c(server.port());
    const std::string email = "flooded@example.com";
    Player owner = ConfirmedOwner(c, server, email);
    std::vector<nlohmann::json> replies;
    for (int i = 0; i < 6; ++i)
        replies.push_back(c.Post("/check_email", {{"newuser", "1"}, {"email", email}}).Json());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(replies[i]["memberid"].get<std::string>().empty()) << i;
    for (int i = 3; i < 6; ++i) {
        EXPECT_FALSE(replies[i].contains("memberid")) << i;
        EXPECT_GT(replies[i]["retry_after"].get<int64_t>(), 0) << i;
    }
    // The tickets handed out still work, and the account itself is served.
    Player device{owner.idx, replies[0]["memberid"].get<std::string>()};
    EXPECT_EQ(c.Post("/send_email", device.With({{"email", email}})).Json()["stat"], 1);
    EXPECT_EQ(c.Post("/refresh_chip", owner.Auth()).status, 200);
}

TEST(Hostile, CodeMailsToOneAddressAndWrongCodesAreLimited) {
    ServerProcess server({"--log-level", "warn", "--mail-interval", "0", "--codes-per-address-hour", "3",
                          "--wrong-code-lockout", "4"});
    Client c(server.port());
    // Sign-ups each asking a code for one victim's address.
    const std::string victim = "bombed@example.com";
    int sent = 0;
    for (int i = 0; i < 8; ++i) {
        auto s = c.Post("/signup", {{"stats", "1"}}).Json();
        Player p{s["idx"].get<int64_t>(), s["member_id"].get<std::string>()};
        sent += c.Post("/send_email", p.With({{"email", victim}})).Json().contains("stat");
    }
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(OutboxMails(server.outbox()).size(), 3u);

    // Wrong guesses over fresh codes lock the account's code log-in, and say for how long.
    const std::string email = "guessed@example.com";
    Player owner = ConfirmedOwner(c, server, email);  // one mail of this address's three
    Player device{
        owner.idx,
        c.Post("/check_email", {{"newuser", "1"}, {"email", email}}).Json()["memberid"].get<std::string>()};
    std::string code;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(c.Post("/send_email", device.With({{"email", email}})).Json()["stat"], 1);
        code = LatestCode(server.outbox(), email);
        const std::string wrong = code == "000000" ? "111111" : "000000";
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(
                c.Post("/check_code", device.With({{"email", email}, {"code", wrong}})).Json()["status"], 0);
    }
    auto locked = c.Post("/check_code", device.With({{"email", email}, {"code", code}})).Json();
    EXPECT_EQ(locked["status"], 0) << "even the right code waits";
    EXPECT_GT(locked["retry_after"].get<int64_t>(), 3000);
    // Another player is served meanwhile.
    EXPECT_EQ(c.Post("/refresh_chip", SignUpGuest(c).Auth()).status, 200);
}

TEST(Hostile, SignUpsAndCodeMailsFromOneClientAreLimited) {
    ServerProcess server({"--log-level", "warn", "--mail-interval", "0", "--signups-per-client-hour", "6",
                          "--codes-per-client-hour", "3"});
    Client c(server.port());
    std::vector<Player> made;
    for (int i = 0; i < 20; ++i) {
        auto s = c.Post("/signup", {{"stats", "1"}}).Json();
        if (s.contains("idx")) made.push_back({s["idx"].get<int64_t>(), s["member_id"].get<std::string>()});
    }
    ASSERT_EQ(made.size(), 6u);
    int sent = 0;
    for (size_t i = 0; i < made.size(); ++i)
        sent += c.Post("/send_email", made[i].With({{"email", "to" + std::to_string(i) + "@example.com"}}))
                    .Json()
                    .contains("stat");
    EXPECT_EQ(sent, 3);
    // The rest of the game still answers this client.
    EXPECT_EQ(c.Post("/refresh_chip", made[0].Auth()).status, 200);
}

TEST(Hostile, LobbyCountsStayWithinWhatARoomHolds) {
    ServerProcess server({"--log-level", "warn", "--presence-max", "500"});
    Client c(server.port());
    auto modify = [&](const char* count) {
        return c.Post("/modify_user_gamemode", {{"mode", "user_3ball_0"}, {"field", "a"}, {"count", count}})
            .status;
    };
    ASSERT_EQ(modify("12"), 200);
    for (const char* forged : {"-1", "501", "1000000", "9223372036854775807"})
        EXPECT_EQ(modify(forged), 400) << forged;
    EXPECT_EQ(
        c.Post("/set_user_gamemode", {{"mode", "user_3ball_0"}, {"field", "a"}, {"count", "900"}}).status,
        400);
    EXPECT_EQ(c.Post("/get_user_gamemode", {{"mode", "user_3ball_0"}}).Json()["a"], "12");
}

TEST(Hostile, NicknamesThatHideOrTurnTextAreRefused) {
    ServerProcess server({"--log-level", "warn"});
    Client c(server.port());
    Player p = SignUpGuest(c);
    for (const char* hidden :
         {"Kim\xE2\x80\xAE", "K\xE2\x80\x8Bim", "\xE2\x81\xA6Kim", "Ki\xEF\xBB\xBFm", "K\x1bim"})
        EXPECT_EQ(c.Post("/changeName", p.With({{"nickname", hidden}})).status, 400) << hidden;
    EXPECT_EQ(c.Post("/changeName", p.With({{"nickname", "Kim"}})).Json()["nickname"], "Kim");
}

// A connection from 127.0.0.2 that sends the start of a request header and stops.
std::unique_ptr<tcp::socket> SlowConnection(net::io_context& ioc, uint16_t port) {
    auto s = std::make_unique<tcp::socket>(ioc);
    boost::system::error_code ec;
    s->open(tcp::v4(), ec);
    s->bind(tcp::endpoint(net::ip::make_address("127.0.0.2"), 0), ec);
    s->connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return nullptr;
    net::write(*s, net::buffer(std::string("POST /check_server HTTP/1.1\r\nHost: x\r\n")), ec);
    return s;
}

// Whether the server still holds the connection open.
bool StillOpen(tcp::socket& s) {
    s.non_blocking(true);
    char c;
    boost::system::error_code ec;
    s.read_some(net::buffer(&c, 1), ec);
    return ec == net::error::would_block;
}

TEST(Hostile, SlowConnectionsFromOneAddressLeaveRoomForOthers) {
    ServerProcess server({"--log-level", "error", "--max-connections", "16", "--max-per-address", "4",
                          "--header-timeout", "1"});
    net::io_context ioc;
    std::vector<std::unique_ptr<tcp::socket>> slow;
    for (int i = 0; i < 24; ++i)
        if (auto s = SlowConnection(ioc, server.port())) slow.push_back(std::move(s));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int open = 0;
    for (auto& s : slow) open += StillOpen(*s);
    EXPECT_LE(open, 4);
    Client normal(server.port());
    EXPECT_EQ(normal.Post("/check_server", {{"version", "1"}}).status, 200);

    // A header trickled a byte at a time still has to be complete within its time.
    slow.clear();
    auto trickle = SlowConnection(ioc, server.port());
    ASSERT_TRUE(trickle);
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
        boost::system::error_code ec;
        trickle->non_blocking(false);
        net::write(*trickle, net::buffer(std::string("X")), ec);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        closed = ec || !StillOpen(*trickle);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

}  // namespace
}  // namespace it
