// The route table on a real SQLite database: every account operation refuses a wrong credential with
// its own answer and changes nothing; no open operation asks for one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "backend/gameserver/game_api.h"
#include "backend/gameserver/mailer.h"
#include "backend/storage/storage.h"

namespace backend {
namespace {

// What one path should demand, and for paths with a credential the exact status and body of its
// refusal. Open entries keep the defaults, which the refusal test skips.
struct Expect {
    Access access;
    int status = 0;  // the refusal of a wrong member id (not for open operations)
    const char* body = "";
};

// Every path the server knows. A new operation has to be placed here.
const std::map<std::string_view, Expect> kTable = {
    {"/check_server", {Access::Open}},
    {"/check_version", {Access::Open}},
    {"/checkid", {Access::Account, 200, R"({"stats":0})"}},
    {"/signup", {Access::Open}},
    {"/check_email", {Access::Open}},
    {"/send_email", {Access::AccountOrTicket, 200, R"({"error":"denied"})"}},
    {"/check_code", {Access::AccountOrTicket, 200, R"({"error":"denied"})"}},
    {"/signupGoogle", {Access::Open}},
    {"/signupApple", {Access::Open}},
    {"/checkgoogleidSign", {Access::Account, 200, R"({"stats":-1})"}},
    {"/checkappleidSign", {Access::Account, 200, R"({"stats":-1})"}},
    {"/delete_user", {Access::Account, 403, R"({"error":"forbidden"})"}},
    {"/getalldata", {Access::Account, 200, R"({"error":1})"}},
    {"/changeName", {Access::Account, 403, R"({"error":"forbidden"})"}},
    {"/changePicture", {Access::Account, 403, R"({"error":"forbidden"})"}},
    {"/setMission", {Access::Account, 200, R"({"error":1})"}},
    {"/chip_update", {Access::Account, 200, R"({"error":"denied"})"}},
    {"/refresh_chip", {Access::Account, 200, R"({"error":"denied"})"}},
    {"/purchased_cue", {Access::Account, 200, R"({"error":"denied"})"}},
    {"/purchased_skill", {Access::Account, 200, R"({"error":"denied"})"}},
    {"/changeCue", {Access::Account, 403, R"({"error":"forbidden"})"}},
    {"/update_result", {Access::Account, 200, R"({"error":"denied"})"}},
    {"/penalty_chip", {Access::Member, 403, R"({"error":"forbidden"})"}},
    {"/set_user_gamemode", {Access::Open}},
    {"/modify_user_gamemode", {Access::Open}},
    {"/get_user_gamemode", {Access::Open}},
    {"/leaderboard", {Access::Open}},
    {"/my_ranking", {Access::Account, 403, R"({"error":"forbidden"})"}},
    {"/get_rankday", {Access::Open}},
};

// Gives each test a fresh database with one account, a mailer that uses an outbox directory, and a
// GameApi on top of both. Post sends one and the same form to any path, so the tests differ only
// in path and credential.
class Routes : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("routes_test_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left; CreateAccount should
        // start from an empty database.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_db = OpenStorage("sqlite:" + (m_dir / "game.db").string(), 1);
        m_mailer = MakeMailer("outbox:" + (m_dir / "outbox").string(), "game@example.com");
        // The development setting also indexes /check_dev, but Operations reads only the fixed
        // table, so the size comparison below still holds.
        m_api = std::make_unique<GameApi>(ApiSettings{.dev = true}, *m_db, *m_mailer);
        NewAccount n;
        n.memberId = "0123456789abcdef0123456789abcdef";
        m_idx = m_db->CreateAccount(n, 1);
        // With chips to spend, a change that slipped past a check could go through and show up in
        // the comparison of balances.
        ASSERT_EQ(m_db->ApplyChips(m_idx, 5000000, "test", false, 1).outcome, Outcome::Ok);
    }
    void TearDown() override {
        // The api was given references to the storage and mailer, so it goes first; the database
        // is closed before its directory is deleted.
        m_api.reset();
        m_db.reset();
        std::filesystem::remove_all(m_dir);
    }
    // A form an honest client would send, but for the credential.
    Reply Post(std::string_view path, const std::string& credential) {
        // Carries fields for all operations at once, so a refusal comes from the credential and
        // not from some other absent field. The credential is appended as it stands:
        // "&member_id=..." for a right or wrong one, or nothing to leave the field out.
        const std::string body =
            "idx=" + std::to_string(m_idx) + credential +
            "&email=player%40example.com&code=123456&googleid=g-1&appleid=a-1&nickname=X&pic=3&stage=5"
            "&energy=1&chip=-1000&inapp=0&cue=3&cueIndex=1&skill=3&mode=0&win=1&miss=0&highrun=1"
            "&bankshot=0&exp=500&score=9&inning=3&type=0";
        auto form = Form::Parse(body);
        EXPECT_TRUE(form) << body;
        return m_api->Handle(path, *form);
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Storage> m_db;
    std::unique_ptr<Mailer> m_mailer;
    std::unique_ptr<GameApi> m_api;
    int64_t m_idx = 0;
};

TEST_F(Routes, EveryOperationIsInTheTable) {
    const auto operations = m_api->Operations();
    // The loop finds table entries for the server's paths; equal sizes then show that the table
    // holds no path the server has dropped.
    EXPECT_EQ(operations.size(), kTable.size());
    for (const auto& [path, access] : operations) {
        auto it = kTable.find(path);
        // An assertion, since the lines after it dereference the iterator.
        ASSERT_NE(it, kTable.end()) << path << " is not in the test's table";
        EXPECT_EQ(access, it->second.access) << path;
        EXPECT_TRUE(m_api->Knows(path));
    }
}

// Covers the three ways a credential can fail: wrong, empty and absent. The account is read before
// and after the whole run, so a single write by any of the refused operations shows up at the end.
TEST_F(Routes, AccountOperationsRefuseAWrongMemberIdAndChangeNothing) {
    const Account before = *m_db->GetAccount(m_idx);
    for (const auto& [path, expect] : kTable) {
        if (expect.access == Access::Open) continue;
        SCOPED_TRACE(std::string(path));
        // The empty value takes another way through the check than the wrong one, refused before
        // any lookup, yet has to give the same answer.
        for (const char* wrong : {"&member_id=ffffffffffffffffffffffffffffffff", "&member_id="}) {
            Reply r = Post(path, wrong);
            EXPECT_EQ(r.status, expect.status) << wrong;
            EXPECT_EQ(r.body, expect.body) << wrong;
        }
        // With the field left out the request is incomplete, not refused: a 400 that names
        // member_id. For /send_email this also shows that the answer names the credential and not
        // the email, which the form does contain.
        Reply missing = Post(path, "");
        EXPECT_EQ(missing.status, 400);
        EXPECT_NE(missing.body.find("member_id"), std::string::npos) << missing.body;
    }
    const Account after = *m_db->GetAccount(m_idx);
    EXPECT_EQ(after.chips, before.chips);
    EXPECT_EQ(after.nickname, before.nickname);
    EXPECT_EQ(after.pic, before.pic);
    EXPECT_EQ(after.exp, before.exp);
    EXPECT_EQ(after.cueBits, before.cueBits);
    EXPECT_EQ(after.skillBits, before.skillBits);
    EXPECT_EQ(after.mission, before.mission);
    EXPECT_EQ(after.googleId, before.googleId);
    EXPECT_EQ(after.appleId, before.appleId);
    // Results are kept in the statistics and not in the account compared above, so they are
    // checked separately.
    for (const GameStats& g : m_db->GetStats(m_idx)) EXPECT_EQ(g.total, 0) << "no match recorded";
}

// Other failures are fine here, as the shared form need not suit each operation; what counts is
// that none answers 403.
TEST_F(Routes, OpenOperationsNeverAskForACredential) {
    for (const auto& [path, expect] : kTable) {
        if (expect.access != Access::Open) continue;
        Reply r = Post(path, "");
        EXPECT_NE(r.status, 403) << path;
        // A 400 about another field passes; only one that mentions member_id counts as asking for
        // a credential.
        const bool asksForIt = r.status == 400 && r.body.find("member_id") != std::string::npos;
        EXPECT_FALSE(asksForIt) << path << ": " << r.body;
    }
}

TEST_F(Routes, TheRightMemberIdPasses) {
    const std::string right = "&member_id=0123456789abcdef0123456789abcdef";
    EXPECT_EQ(Post("/checkid", right).body, R"({"stats":100})");
    // The balance is the one SetUp credited, untouched by the call before.
    EXPECT_EQ(Post("/refresh_chip", right).body, R"({"chip":5000000})");
    // A refusal would be 403, so 409 can only come from the handler itself.
    EXPECT_EQ(Post("/changeCue", right).status, 409) << "past the check: cue 1 is not owned";
}

}  // namespace
}  // namespace backend
