// Every game operation over HTTP against a running billiards-server, with the reply forms the game
// client reads.
#include <gtest/gtest.h>

#include "harness.h"

namespace it {
namespace {

using nlohmann::json;

// One development server serves the whole suite, so accounts, boards and presence counts outlive a
// single test. Tests therefore sign up their own players and compare with values they set
// themselves. A test that needs other options starts a second process on the same database, which
// makes the accounts of one server visible to the other.
class Api : public ::testing::Test {
protected:
    // googletest runs this before it constructs the first fixture, so s_server is set when the
    // member c asks for its port.
    static void SetUpTestSuite() { s_server = new ServerProcess({"--dev"}); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    Client c{s_server->port()};
    static ServerProcess* s_server;

    // The EXPECT reports a bad status but lets the test go on, so a failure here can be followed
    // by a JSON error from the caller.
    json AllData(const Player& p) {
        auto r = c.Post("/getalldata", p.Auth());
        EXPECT_EQ(r.status, 200);
        return r.Json();
    }
    json User(const Player& p) { return AllData(p)["user"][0]; }
    // Reads the stored balance from the account data, so a test can compare it with what an
    // operation's own reply claimed.
    int64_t Chips(const Player& p) { return User(p)["chip"].get<int64_t>(); }
    void Give(const Player& p, int64_t chips) { Grant(*s_server, p, chips); }
    // A result of a 1000-chip room's match, its stake paid and charged first.
    json Result(const Player& p, Fields fields) {
        // A result counts for a started match, so two calls of Result play two matches.
        StartMatch(c, *s_server, p);
        auto r = c.Post("/update_result", ResultForm(p, fields));
        EXPECT_EQ(r.status, 200) << r.body;
        return r.Json();
    }
};
ServerProcess* Api::s_server = nullptr;

TEST_F(Api, StartUpChecksAnswerPlainIntegers) {
    auto server = c.Post("/check_server", {{"version", "1"}});
    EXPECT_EQ(server.status, 200);
    EXPECT_EQ(server.body, "0");
    // Without --min-version, version 1 is accepted and 0 is not.
    EXPECT_EQ(c.Post("/check_version", {{"version", "1"}}).body, "1");
    EXPECT_EQ(c.Post("/check_version", {{"version", "0"}}).body, "0");

    // Maintenance turns the answer of /check_server from 0 to 1, while in /check_version 1 means
    // accepted. With a minimum of 2, version 1 gets 0 and version 2 gets 1.
    ServerProcess closed({"--maintenance", "--min-version", "2"}, s_server->db());
    Client other(closed.port());
    EXPECT_EQ(other.Post("/check_server", {{"version", "1"}}).body, "1");
    EXPECT_EQ(other.Post("/check_version", {{"version", "1"}}).body, "0");
    EXPECT_EQ(other.Post("/check_version", {{"version", "2"}}).body, "1");
}

TEST_F(Api, GuestSignUpAndIdCheck) {
    Player p = SignUpGuest(c);
    EXPECT_GT(p.idx, 0);
    EXPECT_EQ(p.memberId.size(), 32u);  // 128 bits in hex
    EXPECT_NE(SignUpGuest(c).memberId, p.memberId);
    // The stats value tells the kind of account: 100 is a guest, 1 an e-mail account not yet
    // confirmed, 2 a confirmed one, 3 Apple and 4 Google; 0 means the pair of idx and member id
    // does not match.
    EXPECT_EQ(c.Post("/checkid", p.Auth()).Json(), json({{"stats", 100}}));
    // The wrong id has the right length, so it fails on its value and not on its form. An unknown
    // idx gets the same 0, so the reply does not tell which half was wrong.
    Player wrong{p.idx, std::string(32, '0')};
    EXPECT_EQ(c.Post("/checkid", wrong.Auth()).Json()["stats"], 0);
    Player unknown{p.idx + 100000, p.memberId};
    EXPECT_EQ(c.Post("/checkid", unknown.Auth()).Json()["stats"], 0);
    // A missing field is a malformed request with status 400, unlike a wrong value, which is
    // answered in JSON.
    EXPECT_EQ(c.Post("/checkid", {{"idx", std::to_string(p.idx)}}).status, 400);
    // The confirmed state 2 cannot be claimed at sign-up; it is reached through a mailed code.
    EXPECT_EQ(c.Post("/signup", {{"device", "Android"}, {"region", "KR"}, {"stats", "2"}}).status, 400);
    auto email = c.Post("/signup", {{"device", "Android"}, {"region", "KR"}, {"stats", "1"}}).Json();
    Player e{email["idx"].get<int64_t>(), email["member_id"].get<std::string>()};
    EXPECT_EQ(c.Post("/checkid", e.Auth()).Json()["stats"], 1);
}

TEST_F(Api, AccountDataHasTheClientsShape) {
    Player p = SignUpGuest(c, "KR");
    // Parsed keeping the member order: the client reads the two lists by position.
    auto all = nlohmann::ordered_json::parse(c.Post("/getalldata", p.Auth()).body);
    ASSERT_TRUE(all.is_object());
    // A plain json object sorts its keys, which would put "record" before "user" and make this
    // test look at the wrong list.
    auto first = all.begin();
    ASSERT_TRUE(first.value().is_array());  // read by position: first member, first element
    auto u = first.value()[0];
    for (const char* k :
         {"pic", "exp", "chip", "cue_select", "cue_purchase", "skill", "mission", "mission_energy"})
        EXPECT_TRUE(u[k].is_number_integer()) << k;
    EXPECT_TRUE(u["nickname"].is_string());
    // The region was sent as "KR"; the flag comes back in lower case.
    EXPECT_EQ(u["flag"], "kr");
    // cue_purchase and skill are bit sets: 1 is bit 0, the cue and the skill that a new account
    // already owns.
    EXPECT_EQ(u["cue_purchase"], 1);
    EXPECT_EQ(u["skill"], 1);
    EXPECT_EQ(u["mission_energy"], 3);
    // The second member holds two records, one for each game mode, and both are there before the
    // first match.
    auto records = std::next(all.begin()).value();
    ASSERT_EQ(records.size(), 2u);
    for (const auto& r : records) {
        for (const char* k : {"total", "win", "miss", "highrun", "bankshot", "score", "rank"})
            EXPECT_TRUE(r[k].is_number_integer()) << k;
        // The average must be written with a decimal point even when it is zero: the parser reads
        // 0 as an integer and 0.0 as a float.
        EXPECT_TRUE(r["ever"].is_number_float());
    }
    EXPECT_TRUE(c.Post("/getalldata", Player{p.idx, "nope"}.Auth()).Json().contains("error"));
}

// Walks a new account through the whole confirmation: address free, code mailed, wrong code, right
// code, address taken. The order matters, because each answer depends on the state the step before
// left behind.
TEST_F(Api, EmailSignUpConfirmsTheAddressWithACode) {
    const std::string email = "new" + std::to_string(::getpid()) + "@example.com";
    auto fresh = c.Post("/check_email", {{"newuser", "0"}, {"email", email}}).Json();
    // The client tells a taken address by idx and memberid being there together, so a free one
    // must lack at least one of them, yet still not be an empty reply.
    EXPECT_FALSE(fresh.contains("idx") && fresh.contains("memberid"));
    EXPECT_FALSE(fresh.empty());
    EXPECT_EQ(c.Post("/check_email", {{"newuser", "0"}, {"email", "abc"}}).status, 400);

    auto s = c.Post("/signup", {{"device", "Android"}, {"region", "KR"}, {"stats", "1"}}).Json();
    Player p{s["idx"].get<int64_t>(), s["member_id"].get<std::string>()};
    auto sent = c.Post("/send_email", p.With({{"email", email}})).Json();
    EXPECT_EQ(sent, json({{"stat", 1}}));
    // The server's outbox stands in for the mailbox, so the test can read the code that was just
    // sent.
    const std::string code = LatestCode(s_server->outbox(), email);
    ASSERT_EQ(code.size(), 6u);
    // One mail a minute per account.
    EXPECT_FALSE(c.Post("/send_email", p.With({{"email", email}})).Json().contains("stat"));

    // Picks a code that surely differs from the real one, even when that happens to be 000000.
    const std::string wrongCode = code == "000000" ? "111111" : "000000";
    EXPECT_EQ(c.Post("/check_code", p.With({{"email", email}, {"code", wrongCode}})).Json(),
              json({{"status", 0}}));
    // The wrong try above did not use the code up: the right one still works.
    auto ok = c.Post("/check_code", p.With({{"email", email}, {"code", code}})).Json();
    EXPECT_EQ(ok["status"], 1);
    // No name was chosen yet, so the nickname is there but empty.
    EXPECT_EQ(ok["nickname"], "");
    EXPECT_EQ(ok["member_id"], p.memberId);
    // Confirming moves the account from 1 to 2.
    EXPECT_EQ(c.Post("/checkid", p.Auth()).Json()["stats"], 2);
    // A used code does not work twice.
    EXPECT_EQ(c.Post("/check_code", p.With({{"email", email}, {"code", code}})).Json()["status"], 0);

    auto taken = c.Post("/check_email", {{"newuser", "0"}, {"email", email}}).Json();
    EXPECT_TRUE(taken.contains("idx") && taken.contains("memberid"));
    // Asking about a taken address must not hand out the account's real member id, which is its
    // credential.
    EXPECT_NE(taken["memberid"], p.memberId);
    // Another account cannot have a code sent to a confirmed address of someone else.
    Player other = SignUpGuest(c);
    // This account has sent no mail before, so the one-a-minute limit cannot be the reason for the
    // refusal.
    EXPECT_FALSE(c.Post("/send_email", other.With({{"email", email}})).Json().contains("stat"));
}

// The option needs a process of its own, since accounts of the shared server start with no chips.
TEST_F(Api, NewAccountsStartWithTheWelcomeChips) {
    ServerProcess welcome({"--dev", "--starting-chips", "10000"}, s_server->db());
    Client w(welcome.port());
    Player p = SignUpGuest(w);
    EXPECT_EQ(w.Post("/getalldata", p.Auth()).Json()["user"][0]["chip"], 10000);
    // The grant is a ledger entry like any other change, so the balance adds up from the ledger.
    EXPECT_EQ(w.Post("/chip_update", p.With({{"chip", "-1000"}, {"inapp", "0"}})).Json()["chip"], 9000);
}

// Logging in by address takes three steps: /check_email gives the real idx with a ticket in place
// of the member id, /send_email mails a code for that ticket, and /check_code trades both for the
// real member id. The test also checks what the ticket cannot do.
TEST_F(Api, EmailLogInUsesATicketNeverTheMemberId) {
    // Three codes are mailed for one account in quick succession, which the usual wait between
    // mails would refuse.
    ServerProcess quick({"--dev", "--mail-interval", "0"}, s_server->db());
    Client q(quick.port());
    const std::string email = "login" + std::to_string(::getpid()) + "@example.com";
    auto s = q.Post("/signup", {{"device", "Android"}, {"region", "KR"}, {"stats", "1"}}).Json();
    Player owner{s["idx"].get<int64_t>(), s["member_id"].get<std::string>()};
    // The name is set now so that the log-in reply further down can show whose account was opened.
    q.Post("/changeName", owner.With({{"nickname", "Owner"}}));
    ASSERT_EQ(q.Post("/send_email", owner.With({{"email", email}})).Json()["stat"], 1);
    ASSERT_EQ(
        q.Post("/check_code", owner.With({{"email", email}, {"code", LatestCode(quick.outbox(), email)}}))
            .Json()["status"],
        1);

    // A new device logs in with the address.
    auto login = q.Post("/check_email", {{"newuser", "1"}, {"email", email}}).Json();
    ASSERT_EQ(login["idx"], owner.idx);
    const std::string ticket = login["memberid"];
    EXPECT_NE(ticket, owner.memberId);
    // Puts the ticket where the member id belongs, as the new device does.
    Player device{owner.idx, ticket};
    // The ticket is no credential for anything else.
    EXPECT_EQ(q.Post("/checkid", device.Auth()).Json()["stats"], 0);
    EXPECT_TRUE(q.Post("/getalldata", device.Auth()).Json().contains("error"));
    // Even the one call that takes a ticket refuses it for an address other than the one it was
    // issued for.
    EXPECT_FALSE(
        q.Post("/send_email", device.With({{"email", "elsewhere@example.com"}})).Json().contains("stat"));

    ASSERT_EQ(q.Post("/send_email", device.With({{"email", email}})).Json()["stat"], 1);
    const std::string code = LatestCode(quick.outbox(), email);
    const std::string wrongCode = code == "000000" ? "111111" : "000000";
    // Five is the number of tries the server allows for a code; with fewer rounds the right code
    // below would still be accepted.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            q.Post("/check_code", device.With({{"email", email}, {"code", wrongCode}})).Json()["status"], 0);
    // Five wrong tries use the code up.
    EXPECT_EQ(q.Post("/check_code", device.With({{"email", email}, {"code", code}})).Json()["status"], 0);

    // The used-up code did not spend the ticket: the same ticket can ask for a fresh one.
    ASSERT_EQ(q.Post("/send_email", device.With({{"email", email}})).Json()["stat"], 1);
    auto ok =
        q.Post("/check_code", device.With({{"email", email}, {"code", LatestCode(quick.outbox(), email)}}))
            .Json();
    EXPECT_EQ(ok["status"], 1);
    EXPECT_EQ(ok["nickname"], "Owner");
    // Here the device gets the real member id, once it has shown that it can read the mail.
    EXPECT_EQ(ok["member_id"], owner.memberId);
    // The ticket is spent.
    EXPECT_FALSE(q.Post("/send_email", device.With({{"email", email}})).Json().contains("stat"));
    // An unknown address gets a reply without idx, so there is nothing to log in to.
    EXPECT_EQ(
        q.Post("/check_email", {{"newuser", "1"}, {"email", "nobody@example.com"}}).Json().contains("idx"),
        false);
}

TEST_F(Api, GoogleAndAppleSignUpAndLinking) {
    // rand() without a seed repeats its sequence in every run, so the process id is what separates
    // one run's ids from another's.
    const std::string gid = "g-" + std::to_string(::getpid()) + "-" + std::to_string(rand());
    auto first = c.Post("/signupGoogle", {{"device", "Android"}, {"googleid", gid}}).Json();
    ASSERT_TRUE(first.contains("idx") && first.contains("member_id"));
    // A first sign-up has no nickname in its reply and a returning one has, which lets the client
    // tell them apart.
    EXPECT_FALSE(first.contains("nickname"));
    Player g{first["idx"].get<int64_t>(), first["member_id"].get<std::string>()};
    EXPECT_EQ(c.Post("/checkid", g.Auth()).Json()["stats"], 4);
    auto again = c.Post("/signupGoogle", {{"device", "Android"}, {"googleid", gid}}).Json();
    EXPECT_EQ(again["idx"], g.idx);
    EXPECT_TRUE(again.contains("nickname"));

    // Linking answers 1 when the id was attached, 0 when it belongs to another account and -1 when
    // the request is refused, as for a wrong member id or an id that cannot be verified.
    Player guest = SignUpGuest(c);
    EXPECT_EQ(c.Post("/checkgoogleidSign", guest.With({{"googleid", gid}})).Json()["stats"],
              0);  // someone else's
    const std::string aid = "a-" + std::to_string(::getpid()) + "-" + std::to_string(rand());
    EXPECT_EQ(c.Post("/checkappleidSign", guest.With({{"appleid", aid}})).Json()["stats"], 1);
    // Linking turned the guest (100) into an Apple account (3).
    EXPECT_EQ(c.Post("/checkid", guest.Auth()).Json()["stats"], 3);
    // Signing up with a linked id leads back to the guest's account and makes no new one.
    EXPECT_EQ(c.Post("/signupApple", {{"device", "Android"}, {"appleid", aid}}).Json()["idx"], guest.idx);
    // Without the member id the form is incomplete, which is a 400 and not one of the three
    // answers above.
    EXPECT_EQ(c.Post("/checkappleidSign", {{"appleid", aid}, {"idx", std::to_string(guest.idx)}}).status,
              400);
    EXPECT_EQ(c.Post("/checkappleidSign", Player{guest.idx, "x"}.With({{"appleid", aid}})).Json()["stats"],
              -1);

    // The sign-up form's region gives the new account its flag.
    const std::string kid = "k-" + std::to_string(::getpid()) + "-" + std::to_string(rand());
    auto kr = c.Post("/signupApple", {{"device", "Android"}, {"appleid", kid}, {"region", "kr"}}).Json();
    Player k{kr["idx"].get<int64_t>(), kr["member_id"].get<std::string>()};
    EXPECT_EQ(User(k)["flag"], "kr");
    EXPECT_EQ(User(k)["region"], "kr");

    // A development server says so; the client's test sign-ins ask first.
    auto dev = c.Post("/check_dev", {});
    EXPECT_EQ(dev.status, 200);
    EXPECT_EQ(dev.body, "1");

    // Without --dev and without a verifier the ids are refused.
    ServerProcess strict({}, s_server->db());
    Client sc(strict.port());
    EXPECT_FALSE(sc.Post("/signupGoogle", {{"device", "Android"}, {"googleid", gid}}).Json().contains("idx"));
    EXPECT_EQ(sc.Post("/checkgoogleidSign", guest.With({{"googleid", "other"}})).Json()["stats"], -1);
    EXPECT_EQ(sc.Post("/check_dev", {}).status, 404) << "a production server knows no such route";
}

// Confirming an address makes a guest an e-mail account (2) but must leave a Google account at 4,
// both when its owner adds the address and when another device later logs in with it.
TEST_F(Api, AnEmailLogInLeavesAGoogleAccountAGoogleAccount) {
    ServerProcess quick({"--dev", "--mail-interval", "0"}, s_server->db());
    Client q(quick.port());
    const std::string gid = "gm-" + std::to_string(::getpid()) + "-" + std::to_string(rand());
    const std::string email = "google" + std::to_string(::getpid()) + "@example.com";
    auto g = q.Post("/signupGoogle", {{"device", "Android"}, {"googleid", gid}}).Json();
    Player owner{g["idx"].get<int64_t>(), g["member_id"].get<std::string>()};
    // The Google account adds an address: still a Google account.
    ASSERT_EQ(q.Post("/send_email", owner.With({{"email", email}})).Json()["stat"], 1);
    auto added =
        q.Post("/check_code", owner.With({{"email", email}, {"code", LatestCode(quick.outbox(), email)}}))
            .Json();
    EXPECT_EQ(added["status"], 1);
    EXPECT_EQ(added["stats"], 4);
    EXPECT_EQ(q.Post("/checkid", owner.Auth()).Json()["stats"], 4);

    // Another device signs in with the address.
    Player device{owner.idx, q.Post("/check_email", {{"newuser", "1"}, {"email", email}}).Json()["memberid"]};
    ASSERT_EQ(q.Post("/send_email", device.With({{"email", email}})).Json()["stat"], 1);
    auto in =
        q.Post("/check_code", device.With({{"email", email}, {"code", LatestCode(quick.outbox(), email)}}))
            .Json();
    EXPECT_EQ(in["status"], 1);
    EXPECT_EQ(in["stats"], 4);
    // Asked again with the owner's own id, to see the stored kind and not just the one in the
    // log-in reply.
    EXPECT_EQ(q.Post("/checkid", owner.Auth()).Json()["stats"], 4);

    // A guest that adds an address becomes an e-mail account.
    Player guest = SignUpGuest(q);
    const std::string other = "guestmail" + std::to_string(::getpid()) + "@example.com";
    ASSERT_EQ(q.Post("/send_email", guest.With({{"email", other}})).Json()["stat"], 1);
    EXPECT_EQ(
        q.Post("/check_code", guest.With({{"email", other}, {"code", LatestCode(quick.outbox(), other)}}))
            .Json()["stats"],
        2);
}

TEST_F(Api, NicknamePictureAndMission) {
    Player p = SignUpGuest(c);
    // Quotes, a backslash and a multi-byte UTF-8 character between outer spaces: the name has to
    // survive form encoding, storage and JSON escaping, and lose just the spaces.
    const std::string name = "  \"Kim\\\" \xEA\xB9\x80 ";
    EXPECT_EQ(c.Post("/changeName", p.With({{"nickname", name}})).status, 200);
    EXPECT_EQ(User(p)["nickname"], "\"Kim\\\" \xEA\xB9\x80");  // trimmed, and the JSON escapes read back
    // In turn: empty, blank once trimmed, 17 letters long, a control character, and bytes that are
    // not UTF-8. The letter after \x01 must not be a hex digit, or the compiler would read it as
    // part of the escape.
    for (const char* bad : {"", "    ", "abcdefghijklmnopq", "a\x01z", "\xff\xfe"})
        EXPECT_EQ(c.Post("/changeName", p.With({{"nickname", bad}})).status, 400) << bad;
    // A missing member id is a 400, a wrong one a 403.
    EXPECT_EQ(c.Post("/changeName", {{"idx", std::to_string(p.idx)}, {"nickname", "X"}}).status, 400);
    EXPECT_EQ(c.Post("/changeName", Player{p.idx, "x"}.With({{"nickname", "X"}})).status, 403);
    // None of the refused names replaced the good one.
    EXPECT_EQ(User(p)["nickname"], "\"Kim\\\" \xEA\xB9\x80");

    EXPECT_EQ(c.Post("/changePicture", p.With({{"pic", "5"}})).status, 200);
    EXPECT_EQ(User(p)["pic"], 5);
    EXPECT_EQ(c.Post("/setMission", p.With({{"stage", "7"}, {"energy", "2"}})).Json(), json({{"error", 0}}));
    // Stage 141 and energy 4 lie outside the accepted ranges; a new account starts with energy 3.
    EXPECT_NE(c.Post("/setMission", p.With({{"stage", "141"}, {"energy", "2"}})).Json()["error"], 0);
    EXPECT_NE(c.Post("/setMission", p.With({{"stage", "7"}, {"energy", "4"}})).Json()["error"], 0);
    EXPECT_NE(
        c.Post("/setMission", Player{p.idx, "x"}.With({{"stage", "7"}, {"energy", "1"}})).Json()["error"], 0);
    // The values are still those of the one accepted call, so the refused ones stored neither of
    // their fields.
    json u = User(p);
    EXPECT_EQ(u["mission"], 7);
    EXPECT_EQ(u["mission_energy"], 2);
}

TEST_F(Api, ChipsNeverGoNegative) {
    Player p = SignUpGuest(c);
    Give(p, 1000);
    // A charge larger than the balance is refused whole, not cut down to what is there. The next
    // charge of 1000 ends at 0, which shows that the full 1000 was still there.
    auto refused = c.Post("/chip_update", p.With({{"chip", "-2000"}, {"inapp", "0"}})).Json();
    EXPECT_TRUE(refused.contains("error"));
    EXPECT_FALSE(refused.contains("chip"));
    EXPECT_EQ(c.Post("/chip_update", p.With({{"chip", "-1000"}, {"inapp", "0"}})).Json()["chip"], 0);
    EXPECT_EQ(c.Post("/refresh_chip", p.Auth()).Json(), json({{"chip", 0}}));
    // The amount must be a plain decimal integer: an exponent is refused, and so is a value too
    // large for 32 bits.
    EXPECT_EQ(c.Post("/chip_update", p.With({{"chip", "1e3"}, {"inapp", "0"}})).status, 400);
    EXPECT_EQ(c.Post("/chip_update", p.With({{"chip", "99999999999"}, {"inapp", "0"}})).status, 400);
    EXPECT_TRUE(c.Post("/chip_update", Player{p.idx, "x"}.With({{"chip", "5"}})).Json().contains("error"));
    EXPECT_TRUE(c.Post("/refresh_chip", Player{p.idx, "x"}.Auth()).Json().contains("error"));
    EXPECT_EQ(Chips(p), 0);
}

// The cue field is the ownership set after the purchase, one bit per cue: 3 is cues 0 and 1. The
// server compares it with the set it has stored and wants exactly one new cue, paid at its own
// price.
TEST_F(Api, CuePurchasesTakeTheServersPriceAndOwnership) {
    Player p = SignUpGuest(c);
    Give(p, 120000);
    auto buy = [&](const std::string& chip, const std::string& set, const std::string& index) {
        return c.Post("/purchased_cue", p.With({{"chip", chip}, {"cue", set}, {"cueIndex", index}})).Json();
    };
    EXPECT_TRUE(buy("-1", "3", "1").contains("error"));          // not the price
    EXPECT_TRUE(buy("0", "1", "0").contains("error"));           // cue 0 is everyone's
    // 1027 is 1024 + 2 + 1, so it claims bit 10.
    EXPECT_TRUE(buy("-50000", "1027", "10").contains("error"));  // no cue 10
    // 7 is 4 + 2 + 1: it pays for cue 1 and claims cue 2 along with it.
    EXPECT_TRUE(buy("-50000", "7", "1").contains("error"));      // adds cue 2 for free
    // 9 is 8 + 1, which adds cue 3 for 200000 when the player has 120000.
    EXPECT_TRUE(buy("-200000", "9", "3").contains("error"));     // not enough chips
    // 120000 - 50000 leaves 70000, and the set becomes 3.
    EXPECT_EQ(buy("-50000", "3", "1"), json({{"chip", 70000}}));
    EXPECT_TRUE(buy("-50000", "3", "1").contains("error"));  // owned already
    EXPECT_TRUE(buy("-50000", "5", "2").contains("error"));  // cue 2 costs 100000
    // One purchase went through, so the balance and the set show one price and one new cue.
    EXPECT_EQ(Chips(p), 70000);
    EXPECT_EQ(User(p)["cue_purchase"], 3);

    // Cue 2 is a real cue but not owned, which is a conflict (409); the cue bought above can be
    // selected.
    EXPECT_EQ(c.Post("/changeCue", p.With({{"cueIndex", "2"}})).status, 409);
    EXPECT_EQ(c.Post("/changeCue", p.With({{"cueIndex", "1"}})).status, 200);
    EXPECT_EQ(c.Post("/changeCue", Player{p.idx, "x"}.With({{"cueIndex", "0"}})).status, 403);
    EXPECT_EQ(User(p)["cue_select"], 1);
}

TEST_F(Api, SkillPurchasesCheckTheLevel) {
    Player p = SignUpGuest(c);
    Give(p, 200000);
    auto buy = [&](const std::string& chip, const std::string& set) {
        return c.Post("/purchased_skill", p.With({{"chip", chip}, {"skill", set}})).Json();
    };
    // The same request succeeds at the end of the test, so what stops it here is the level. It has
    // to run before Record raises that.
    EXPECT_TRUE(buy("-100000", "3").contains("error"));  // level 1, skill 1 needs 10
    // 130 points of experience are enough for level 10, the level skill 1 asks for.
    Record(*s_server, p, 130, 0, 0, 0);                  // level 10
    EXPECT_EQ(User(p)["level"], 10);
    EXPECT_TRUE(buy("-100000", "1").contains("error"));   // the set adds nothing
    // The skill set works like the cue set: 7 is 4 + 2 + 1 and would add skills 1 and 2 together.
    EXPECT_TRUE(buy("-100000", "7").contains("error"));   // two at once
    EXPECT_TRUE(buy("-1000000", "5").contains("error"));  // skill 2 needs level 30
    // 200000 - 100000 leaves 100000; the refused tries took nothing.
    EXPECT_EQ(buy("-100000", "3"), json({{"chip", 100000}}));
    EXPECT_EQ(User(p)["skill"], 3);
}

// Sends two results and checks how the record combines them: counts add up, the high run keeps its
// maximum, and the average is worked out from the totals. The level and average in the first form
// are false on purpose and must be ignored.
TEST_F(Api, MatchResultsUpdateTheRecordExperienceAndChips) {
    Player p = SignUpGuest(c);
    json r1 = Result(p, {{"chip", "2000"},
                         {"win", "1"},
                         {"miss", "3"},
                         {"highrun", "4"},
                         {"bankshot", "1"},
                         {"exp", "12"},
                         {"score", "10"},
                         {"inning", "8"},
                         {"level", "99"},
                         {"ever", "9.5"}});
    // The stake was paid in and charged again before the result, so the balance is just the 2000
    // won.
    EXPECT_EQ(r1["chip"], 2000);
    EXPECT_EQ(r1["total"], 1);
    EXPECT_TRUE(r1["ever"].is_number_float());
    // 10 points in 8 innings make 1.25, not the 9.5 that was sent.
    EXPECT_DOUBLE_EQ(r1["ever"].get<double>(), 1.25);
    EXPECT_GE(r1["rank"].get<int64_t>(), 1);
    json r2 = Result(
        p, {{"win", "0"}, {"miss", "1"}, {"highrun", "2"}, {"exp", "3"}, {"score", "5"}, {"inning", "12"}});
    EXPECT_EQ(r2["total"], 2);
    EXPECT_EQ(r2["win"], 1);
    // Misses add up, 3 + 1.
    EXPECT_EQ(r2["miss"], 4);
    // The second match's run of 2 does not replace the 4.
    EXPECT_EQ(r2["highrun"], 4);
    EXPECT_EQ(r2["bankshot"], 1);
    EXPECT_EQ(r2["score"], 15);
    // 15 points in 20 innings make 0.75; averaging the two matches' averages would give about
    // 0.83.
    EXPECT_DOUBLE_EQ(r2["ever"].get<double>(), 0.75);
    json u = User(p);
    // 12 + 3 points of experience.
    EXPECT_EQ(u["exp"], 15);
    EXPECT_EQ(u["level"], 3);  // the server's curve, not the client's claim
    // The other mode's record stays untouched.
    EXPECT_EQ(AllData(p)["record"][1]["total"], 0);

    for (Fields bad :
         {Fields{{"mode", "2"}}, Fields{{"win", "2"}}, Fields{{"score", "-1"}}, Fields{{"chip", "-5000"}}}) {
        auto r = c.Post("/update_result", ResultForm(p, bad));
        // Either form of refusal will do; the field's name in the message tells which case failed.
        EXPECT_TRUE(r.status == 400 || r.Json().contains("error")) << bad[0].first;
    }
    EXPECT_EQ(c.Post("/update_result", p.With({{"mode", "0"}})).status, 400);
    // The refused results left the balance as it was.
    EXPECT_EQ(User(p)["chip"], 2000);
}

// A player charges an opponent the stake of their match. The server takes it just when both have
// started a match, the amount is that match's stake, and it was not charged before.
TEST_F(Api, PenaltiesAreStakesChargedByAnAuthenticatedCaller) {
    Player loser = SignUpGuest(c), caller = SignUpGuest(c);
    Give(loser, 1500);
    auto penalty = [&](const std::string& chip, const std::string& memberId) {
        // The idx is the loser's but the member id is the caller's, so the two fields do not
        // belong to one account as they do in the other calls.
        Fields f{{"idx", std::to_string(loser.idx)}, {"chip", chip}};
        // An empty id leaves the field out altogether, which is the 400 case.
        if (!memberId.empty()) f.push_back({"member_id", memberId});
        return c.Post("/penalty_chip", f).status;
    };
    EXPECT_EQ(penalty("-1000", ""), 400);
    EXPECT_EQ(penalty("-1000", "not-a-member"), 403);
    EXPECT_EQ(penalty("-1000", loser.memberId), 403);  // not on oneself
    // An amount that is no room's stake, or is positive, is malformed (400); -5000 further down is
    // refused with 403 because it does not belong to this match.
    EXPECT_EQ(penalty("-1234", caller.memberId), 400);
    EXPECT_EQ(penalty("1000", caller.memberId), 400);
    EXPECT_EQ(penalty("-1000", caller.memberId), 403);  // no match between the two
    // Both players have to start, since the server looks for a match between the two.
    StartMatch(c, *s_server, loser);
    StartMatch(c, *s_server, caller);
    EXPECT_EQ(penalty("-5000", caller.memberId), 403);  // not the match's stake
    EXPECT_EQ(penalty("-1000", caller.memberId), 200);
    // 1500 - 1000; the stake that StartMatch pays in and charges cancels out.
    EXPECT_EQ(Chips(loser), 500);
    EXPECT_EQ(penalty("-1000", caller.memberId), 403);  // once per match
    // A new match allows a new penalty. The loser has 500 left, so the charge of 1000 stops at 0,
    // where /chip_update would refuse it.
    StartMatch(c, *s_server, loser);
    StartMatch(c, *s_server, caller);
    EXPECT_EQ(penalty("-1000", caller.memberId), 200);  // takes what there is
    EXPECT_EQ(Chips(loser), 0);
}

TEST_F(Api, PresenceCountsAreTextIntegersAndNeverNegative) {
    const Fields base{{"mode", "user_4ball_1"}};
    auto set = [&](const char* path, const char* field, const char* count) {
        return c.Post(path, {{"mode", "user_4ball_1"}, {"field", field}, {"count", count}}).status;
    };
    // /modify_user_gamemode stores the count as given and /set_user_gamemode adds to it: 5, then +
    // 1, reads back as 6. Storing first also removes whatever the shared database held.
    EXPECT_EQ(set("/modify_user_gamemode", "a", "5"), 200);
    EXPECT_EQ(set("/modify_user_gamemode", "e", "0"), 200);
    EXPECT_EQ(set("/set_user_gamemode", "a", "1"), 200);
    // Three steps down from 0 stay at 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set("/set_user_gamemode", "e", "-1"), 200);
    auto j = c.Post("/get_user_gamemode", base).Json();
    EXPECT_EQ(j["a"], "6");
    EXPECT_EQ(j["e"], "0");
    for (const char* k : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(j[k].is_string()) << k;
    // The fields run from a to e.
    EXPECT_EQ(set("/set_user_gamemode", "f", "1"), 400);
    EXPECT_EQ(c.Post("/get_user_gamemode", {{"mode", "user_5ball_0"}}).status, 400);
    EXPECT_EQ(c.Post("/set_user_gamemode", {{"mode", "user_4ball_1"}, {"field", "a"}, {"count", "x"}}).status,
              400);
}

TEST_F(Api, BoardsRankByPointsThenAverage) {
    // Scores far above anything else in the suite keep these three on top.
    Player a = SignUpGuest(c, "KR"), b = SignUpGuest(c, "JP"), d = SignUpGuest(c, "US");
    c.Post("/changeName", a.With({{"nickname", "Alpha"}}));
    // After the player come experience, points, innings and wins. The averages are 9000 for a,
    // 18000 for b and 950 for d, so d leads on points despite the lowest average, and b goes
    // before a on the tie.
    Record(*s_server, a, 0, 900000, 100, 1);
    Record(*s_server, b, 0, 900000, 50, 0);  // same points, better average
    Record(*s_server, d, 0, 950000, 1000, 0);
    // The records were made just now, so the three players head the board of each type.
    for (int type : {0, 1, 2}) {
        auto board =
            c.Post("/leaderboard", {{"mode", "record_3_ball"}, {"type", std::to_string(type)}}).Json();
        ASSERT_TRUE(board.is_array());
        // Stops here on a short board, because the lines below index three rows.
        ASSERT_GE(board.size(), 3u);
        EXPECT_LE(board.size(), 100u);
        // The board sends its numbers as text, unlike the account data.
        EXPECT_EQ(board[0]["idx"], std::to_string(d.idx));
        EXPECT_EQ(board[1]["idx"], std::to_string(b.idx));
        EXPECT_EQ(board[2]["idx"], std::to_string(a.idx));
        EXPECT_EQ(board[2]["nickname"], "Alpha");
        EXPECT_EQ(board[2]["region"], "KR");
        // Ranks count from 0, so the third row has rank 2.
        EXPECT_EQ(board[2]["rank"], "2");
        EXPECT_EQ(board[2]["win"], "1");
        EXPECT_EQ(board[2]["inning"], "100");
        EXPECT_EQ(board[2]["jumsu"], "900000");
        auto mine =
            c.Post("/my_ranking", b.With({{"mode", "record_3_ball"}, {"type", std::to_string(type)}})).Json();
        ASSERT_TRUE(mine.is_array());
        // b is second on the board, hence rank 1, in the same text form.
        EXPECT_EQ(mine[0]["rank"], "1");
        EXPECT_EQ(mine[0]["jumsu"], "900000");
    }
    // A player without a record in the mode gets an object with error 0 in place of the array, and
    // that is not a failure.
    EXPECT_EQ(c.Post("/my_ranking", a.With({{"mode", "record_4_ball"}, {"type", "0"}})).Json(),
              json({{"error", 0}}));
    EXPECT_EQ(
        c.Post("/my_ranking", Player{a.idx, "x"}.With({{"mode", "record_3_ball"}, {"type", "0"}})).status,
        403);
    EXPECT_EQ(c.Post("/leaderboard", {{"mode", "record_3_ball"}, {"type", "3"}}).status, 400);
    EXPECT_EQ(c.Post("/leaderboard", {{"mode", "record_5_ball"}, {"type", "0"}}).status, 400);

    auto day = c.Post("/get_rankday", {{"mode", "1"}}).Json();
    ASSERT_TRUE(day.is_array());
    for (const char* k : {"0", "1", "2", "3"}) {
        // Checked before the get below, which would throw on another type.
        ASSERT_TRUE(day[0][k].is_string()) << k;
        EXPECT_EQ(day[0][k].get<std::string>().size(), 10u);  // YYYY.MM.DD
    }
}

TEST_F(Api, DeletedAccountsAreGone) {
    Player p = SignUpGuest(c);
    // The refused call must leave the account in place, as the accepted one after it shows.
    EXPECT_EQ(c.Post("/delete_user", Player{p.idx, "x"}.Auth()).status, 403);
    EXPECT_EQ(c.Post("/delete_user", p.Auth()).status, 200);
    // A deleted account answers like one that never existed.
    EXPECT_EQ(c.Post("/checkid", p.Auth()).Json()["stats"], 0);
    EXPECT_TRUE(c.Post("/getalldata", p.Auth()).Json().contains("error"));
    // Deleting twice is refused, because the member id no longer matches an account.
    EXPECT_EQ(c.Post("/delete_user", p.Auth()).status, 403);
}

TEST_F(Api, LargerFormsWithExpectContinueAreServed) {
    // 14 + 3000 bytes of body, sent together with the head without waiting for the server's
    // go-ahead.
    const std::string body = "version=1&pad=" + std::string(3000, 'x');
    const std::string reply =
        SendRaw(s_server->port(),
                "POST /check_server HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
                "Content-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body,
                2000);
    // The interim answer has to come first; the real one follows on the same connection, and its
    // last byte is the body.
    EXPECT_EQ(reply.rfind("HTTP/1.1 100 Continue\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos);
    EXPECT_EQ(reply.substr(reply.size() - 1), "0");
}

TEST_F(Api, PipelinedAnswersKeepTheirOrderVersionAndHead) {
    // Sent at once: one answered by a worker, one on the connection's own thread, one HEAD. They come
    // back in order; HTTP/1.0 hears its keep-alive, the HEAD gets its length without a body.
    const std::string reply =
        SendRaw(s_server->port(),
                "POST /chip_update HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                "Content-Length: 6\r\n\r\nchip=5"
                "POST /check_server HTTP/1.0\r\nConnection: keep-alive\r\nContent-Length: 9\r\n\r\nversion=1"
                "HEAD /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                2000);
    // The first request lacks idx and member id, so its 400 needs no account. The three status
    // lines all differ, which lets a plain text search tell the answers apart. The lengths 6 and 9
    // must match the bodies exactly, as the next request begins right behind them.
    const size_t first = reply.find("HTTP/1.1 400 Bad Request\r\n");
    const size_t second = reply.find("HTTP/1.0 200 OK\r\n");
    const size_t third = reply.find("HTTP/1.1 200 OK\r\n");
    ASSERT_EQ(first, 0u) << reply;
    ASSERT_NE(second, std::string::npos) << reply;
    ASSERT_NE(third, std::string::npos) << reply;
    EXPECT_LT(second, third);
    // Cuts out the second answer, so a header of the third cannot satisfy the checks.
    const std::string plain = reply.substr(second, third - second);
    EXPECT_NE(plain.find("Connection: keep-alive\r\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.substr(plain.size() - 5), "\r\n\r\n0");
    const std::string head = reply.substr(third);
    EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n") << "no body after a HEAD's head";
    // The length is the one a GET would have, although no body bytes follow.
    EXPECT_NE(head.find("Content-Length: 2\r\n"), std::string::npos) << head;
}

TEST_F(Api, BadRequestsChangeNothingAndTheServerGoesOn) {
    Player p = SignUpGuest(c);
    Give(p, 100);
    EXPECT_EQ(c.Post("/no_such_path", p.Auth()).status, 404);
    EXPECT_EQ(c.Raw("GET", "/getalldata", "").status, 405);
    // The body is a valid form; the content type alone gets it refused.
    EXPECT_EQ(c.Raw("POST", "/chip_update", EncodeForm(p.With({{"chip", "5"}})), "application/json").status,
              415);
    // %zz is no hex escape.
    EXPECT_EQ(c.Raw("POST", "/chip_update", "idx=1&chip=%zz").status, 400);
    // A field given twice is refused, so the server does not have to choose between 5 and 6.
    EXPECT_EQ(c.Raw("POST", "/chip_update", EncodeForm(p.With({{"chip", "5"}, {"chip", "6"}}))).status, 400);
    std::string many = EncodeForm(p.With({{"chip", "5"}}));
    // Forty extra fields go over the limit on their number, though the body stays small.
    for (int i = 0; i < 40; ++i) many += "&f" + std::to_string(i) + "=1";
    EXPECT_EQ(c.Raw("POST", "/chip_update", many).status, 400);
    // One field of 9000 bytes goes over the size limit instead, which has its own status.
    std::string big = EncodeForm(p.With({{"chip", "5"}, {"pad", std::string(9000, 'x')}}));
    EXPECT_EQ(c.Raw("POST", "/chip_update", big).status, 413);
    // Several of the refused forms carried a valid player and chip=5, so one that slipped through
    // would show here.
    EXPECT_EQ(Chips(p), 100);
    EXPECT_EQ(c.Raw("GET", "/healthz", "").status, 200);
}

}  // namespace
}  // namespace it
