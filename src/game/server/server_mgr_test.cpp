// ServerMgr against a canned loopback server: the reply rules that a real game server never shows
// (odd members, missing members, error forms) and the service's life across scene loads.
#include "game/server/server_mgr.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/http/canned_http_server.h"
#include "game/server/server_mgr_test_support.h"

namespace {

using engine::CannedServer;

// Each test gets its own server and sets the replies it needs by path. The handler and the test
// body share the answers, so both take the mutex.
class ServerMgrTest : public ServerMgrTestBase {
protected:
    void SetUp() override {
        // The answer is looked up when the request arrives, so a test must set it before posting;
        // a later Answer for the same path serves the requests after it.
        server = std::make_unique<CannedServer>([this](const std::string& path, const std::string&) {
            std::lock_guard<std::mutex> l(mutex);
            auto it = answers.find(path);
            // A path without an answer gets a 404, which the tests that only look at the sent
            // forms rely on.
            return it == answers.end() ? CannedServer::Answer{404, "{}"} : it->second;
        });
        StartServerMgr(server->Url(""), "servermgr_test");
    }
    // The service goes first, while its server still exists. The reset is needed because members
    // are destroyed in reverse order: answers and mutex would otherwise be gone before the server
    // whose handler uses them.
    void TearDown() override {
        ServerMgrTestBase::TearDown();
        server.reset();
    }
    // Replaces the whole entry, so a silent flag set on that path earlier is dropped too.
    void Answer(const std::string& path, std::string body, int status = 200) {
        std::lock_guard<std::mutex> l(mutex);
        answers[path] = CannedServer::Answer{status, std::move(body)};
    }

    std::unique_ptr<CannedServer> server;
    std::mutex mutex;
    std::map<std::string, CannedServer::Answer> answers;
};

// The request is posted before the scene change and its reply is checked after it, so both the
// service and its pending callback have to survive the load.
TEST_F(ServerMgrTest, DuplicateRemovesItselfAndRequestsOutliveTheSceneChange) {
    Answer("/refresh_chip", R"({"chip":77})");
    int got = kNoCallback;
    mgr->RefreshChip([&](int r) { got = r; });
    engine::SceneManager::LoadScene("B");
    // The services are counted only after these frames, which give the load and the removal of the
    // duplicate time to happen.
    app.RunFrames(2);
    EXPECT_EQ(ServerMgr::Instance, mgr);
    // Counted over all loaded scenes, since a second service could sit in a scene other than the
    // one holding mgr.
    int services = 0;
    for (auto* s : engine::SceneManager::LoadedScenes())
        for (auto& go : s->objects())
            if (go->GetComponent<ServerMgr>()) ++services;
    EXPECT_EQ(services, 1);
    Settle();
    EXPECT_EQ(got, 1);
    EXPECT_EQ(MyInfo::current->Info.iChip, 77);
}

// None of the four paths ever answers, so any callback here comes from a request giving up. The
// test runs in real time and takes about ten seconds.
TEST_F(ServerMgrTest, OnlyTheStartUpChecksAndTheAccountDataGiveUp) {
    for (const char* path : {"/check_server", "/check_version", "/getalldata", "/refresh_chip"}) {
        std::lock_guard<std::mutex> l(mutex);
        // Set directly in the map, as Answer has no way to ask for silence.
        answers[path].silent = true;
    }
    // In this test server is a callback result and hides the fixture's CannedServer of the same
    // name.
    int server = kNoCallback, version = kNoCallback, data = kNoCallback, chip = kNoCallback;
    mgr->CheckServer([&](int r) { server = r; });
    mgr->CheckVersion([&](int r) { version = r; });
    mgr->GetAllData([&](int r) { data = r; });
    mgr->RefreshChip([&](int r) { chip = r; });
    // The clock starts just after the requests were posted, so it can read slightly less than they
    // really waited; the lower bounds of 4.5 and 9.5 seconds leave room for that.
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Callbacks are heard only while frames run, so the wait has to drive the app. The 15 second
    // limit turns a callback that never comes into a failed check instead of a hang.
    auto runUntil = [&](const std::function<bool()>& done) {
        while (!done() && seconds() < 15) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app.RunFrames(1);
        }
    };
    runUntil([&] { return server != kNoCallback && version != kNoCallback; });
    EXPECT_EQ(server, -1);
    EXPECT_EQ(version, -1);
    EXPECT_GT(seconds(), 4.5);
    // Has to be checked right here, between the two waits, to show that the account data has the
    // longer limit.
    EXPECT_EQ(data, kNoCallback) << "the account data waits longer";
    runUntil([&] { return data != kNoCallback; });
    EXPECT_EQ(data, -1);
    EXPECT_GT(seconds(), 9.5);
    // Three requests have given up by now, but only one notice is expected.
    EXPECT_EQ(notices, std::vector<std::string>{"NETWORK_ERROR2"});
    EXPECT_EQ(chip, kNoCallback) << "other requests wait as long as the connection lives";
}

// The numbers 2, 3 and 4 come back as 102, 103 and 104, and 100 as itself. The text "2" gives 1,
// just as the number 0 does, and unknown or missing stats give -1.
TEST_F(ServerMgrTest, CheckIdStatsTable) {
    mgr->m_login.idx = 5;
    mgr->m_login.memberid = "m5";
    mgr->m_login.iStat = LoginStat::Email;
    const std::pair<const char*, int> cases[] = {
        {R"({"stats":0})", 1},     {R"({"stats":2})", 102}, {R"({"stats":3})", 103}, {R"({"stats":4})", 104},
        {R"({"stats":100})", 100}, {R"({"stats":7})", -1},  {R"({"stats":"2"})", 1}, {R"({})", -1},
        {R"({"other":1})", -1},
    };
    for (auto& [body, expected] : cases) {
        Answer("/checkid", body);
        EXPECT_EQ(Call([&](auto cb) { mgr->CheckID(cb); }), expected) << body;
        // Checked after each case, so a reply that altered the login state is named by its body.
        EXPECT_EQ(mgr->m_login.iStat, LoginStat::Email) << body;
    }
    // None of the replies so far may have written the login to the preferences.
    EXPECT_FALSE(engine::Prefs::HasKey("LoginInfo"));
    // The number 1 also gives 1, but unlike 0 it changes the login state and stores it, which is
    // why it stands outside the table.
    Answer("/checkid", R"({"stats":1})");
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckID(cb); }), 1);
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::EmailUnconfirmed);
    EXPECT_EQ(DecodeJson<LoginInfo>(engine::Prefs::GetString("LoginInfo"))->iStat, 1);
    EXPECT_EQ(server->Bodies().back(), "idx=5&member_id=m5");
}

// States 0 and 1 are answered with 1 without asking the server; state 100 goes through /checkid
// and returns what that gives.
TEST_F(ServerMgrTest, StartInspectLoginAsksOnlyForUsableLogins) {
    for (int64_t stat : {0, 1}) {
        mgr->m_login.iStat = stat;
        int got = kNoCallback;
        mgr->StartInspectLogin([&](int r) { got = r; });
        // Read before Settle, so the callback must have run inside the call itself.
        EXPECT_EQ(got, 1) << "answered at once";
    }
    // Gives a request sent by mistake the time to arrive before the bodies are checked for being
    // empty.
    Settle();
    EXPECT_TRUE(server->Bodies().empty());
    Answer("/checkid", R"({"stats":100})");
    mgr->m_login.iStat = 100;
    EXPECT_EQ(Call([&](auto cb) { mgr->StartInspectLogin(cb); }), 100);
}

// With newuser 0 a free address gives 1 and a taken one -10; with newuser 1 a known address gives
// 2 and an unknown one -20. A malformed address gives -999 in either case before anything is
// posted.
TEST_F(ServerMgrTest, CheckEmailPatternAndReplies) {
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(0, "abc", cb); }), -999);
    EXPECT_TRUE(server->Bodies().empty()) << "nothing sent for a bad address";
    Answer("/check_email", R"({"idx":3})");
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(0, "new@mail.com", cb); }), 1);
    EXPECT_EQ(mgr->m_login.email, "new@mail.com");
    EXPECT_EQ(server->Bodies().back(), "newuser=0&email=new%40mail.com");
    // Having a memberid at all marks the address as taken, even when its text is empty.
    Answer("/check_email", R"({"idx":3,"memberid":""})");
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(0, "taken@mail.com", cb); }), -10);
    // A refused address does not replace the one accepted before.
    EXPECT_EQ(mgr->m_login.email, "new@mail.com");
    Answer("/check_email", R"({"idx":3,"memberid":"ticket"})");
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(1, "old@mail.com", cb); }), 2);
    // Logging in to a known address takes over the idx and the memberid of the reply, which later
    // forms then send.
    EXPECT_EQ(mgr->m_login.idx, 3);
    EXPECT_EQ(mgr->m_login.memberid, "ticket");
    Answer("/check_email", R"({"registered":0})");
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(1, "nobody@mail.com", cb); }), -20);
    // A newuser other than 0 or 1 gets no callback, even though the reply is the same as above.
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(5, "nobody@mail.com", cb); }), kNoCallback);
    // Too many log-ins from this device for now: a failure, and the wait is kept for the message.
    Answer("/check_email", R"({"error":"too many log-ins","retry_after":600})");
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(1, "old@mail.com", cb); }), -1);
    // The wait from the reply stays readable after the callback, and RefusalText turns it into the
    // message to show.
    EXPECT_EQ(mgr->RetryAfter(), 600);
    EXPECT_EQ(mgr->RefusalText(), ServerMgr::RetryText(600));
    Answer("/check_email", R"({"registered":0})");
    Call([&](auto cb) { mgr->CheckEmail(1, "nobody@mail.com", cb); });
    EXPECT_EQ(mgr->RetryAfter(), 0) << "a later reply without a wait clears it";
}

// A started minute counts as a whole one: 60 seconds are 1 minute, 61 seconds already 2.
TEST_F(ServerMgrTest, RetryTextRoundsUpToWholeMinutes) {
    // Replaces the text lookup with a fixed pattern, so the expected strings do not depend on the
    // game's texts.
    global::valueLookup = [](const std::string&) { return std::string("in {0} min"); };
    for (auto [seconds, text] :
         {std::pair{1, "in 1 min"}, {60, "in 1 min"}, {61, "in 2 min"}, {3600, "in 60 min"}})
        EXPECT_EQ(ServerMgr::RetryText(seconds), text) << seconds;
    // The lookup is global and would otherwise reach the tests that run later. The checks above do
    // not stop the test on failure, so this line is reached even then.
    global::valueLookup = nullptr;
}

// Failures first, then successes, all on one login: the failures have to leave iStat at 0, and the
// first success replaces the memberid that the later replies must keep.
TEST_F(ServerMgrTest, SendCodeResults) {
    mgr->m_login.idx = 3;
    mgr->m_login.memberid = "ticket";
    mgr->m_login.email = "old@mail.com";
    // The text "locked" is a marker, not an expected message: it stands for RetryText(3000), which
    // is worked out when the case is checked.
    struct Case {
        const char* body;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {R"({"status":0})", -1, "WRONG CODE\nplease check your code."},
        {R"({"status":0,"error":"too many wrong codes","retry_after":3000})", -1, "locked"},
        {R"({"nope":1})", -1, "error"},
        {R"({})", kNoCallback, ""},
    };
    for (const auto& c : cases) {
        Answer("/check_code", c.body);
        // Reset for each case, so the empty reply, which calls nothing, is not mistaken for the
        // result before it.
        int code = kNoCallback;
        std::string text;
        mgr->SendCode("123456", [&](int r, const std::string& t) { code = r, text = t; });
        Settle();
        EXPECT_EQ(code, c.code) << c.body;
        EXPECT_EQ(text, std::string(c.text) == "locked" ? ServerMgr::RetryText(3000) : c.text) << c.body;
        EXPECT_EQ(mgr->m_login.iStat, 0) << c.body;
    }
    // An empty nickname gives 1 with the address as the text; a nickname that is set gives 2
    // further down.
    Answer("/check_code", R"({"status":1,"nickname":"","member_id":"real"})");
    int code = 0;
    std::string text;
    mgr->SendCode("123456", [&](int r, const std::string& t) { code = r, text = t; });
    Settle();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text, "old@mail.com");
    EXPECT_EQ(mgr->m_login.memberid, "real") << "the ticket is replaced by the account's member id";
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Email);
    EXPECT_TRUE(mgr->m_login.bLogin);
    // The form still carries the ticket, because the member id that replaces it arrives only with
    // the reply.
    EXPECT_EQ(server->Bodies().back(), "idx=3&member_id=ticket&email=old%40mail.com&code=123456");
    // There is no member_id in this reply, so the one taken before has to stay.
    Answer("/check_code", R"({"status":1,"nickname":"Kim"})");
    mgr->SendCode("123456", [&](int r, const std::string&) { code = r; });
    Settle();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(mgr->m_login.memberid, "real");
    // A ticket log-in to an account of another service keeps that account's state.
    const std::pair<const char*, int64_t> states[] = {{R"("stats":4)", LoginStat::Google},
                                                      {R"("stats":3)", LoginStat::Apple},
                                                      {R"("stats":100)", LoginStat::Email},
                                                      {R"("stats":"4")", LoginStat::Email}};
    // The numbers 4 and 3 select Google and Apple. The text "4" is not taken as a number, so that
    // login ends up as Email.
    for (auto& [stats, expected] : states) {
        Answer("/check_code", std::string(R"({"status":1,"nickname":"Kim",)") + stats + "}");
        mgr->SendCode("123456", [&](int r, const std::string&) { code = r; });
        Settle();
        EXPECT_EQ(mgr->m_login.iStat, expected) << stats;
    }
}

// As with the code above, the result is 1 without a nickname and 2 with one.
TEST_F(ServerMgrTest, GoogleAndAppleSignUpsCarryTheRegion) {
    FixedCountry korea("kr");
    // The region is taken from this source; the "kr" given to it is what both forms must end with.
    CountryPlugin::source = &korea;
    Answer("/signupGoogle", R"({"idx":8,"member_id":"g8"})");
    Answer("/signupApple", R"({"idx":9,"member_id":"a9","nickname":"Lee"})");
    EXPECT_EQ(Call([&](auto cb) { mgr->SignGoogleID("gid", cb); }), 1);
    EXPECT_EQ(server->Bodies().back(), "device=Android&googleid=gid&region=kr");
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Google);
    EXPECT_EQ(Call([&](auto cb) { mgr->SignAppleID("aid", cb); }), 2);
    EXPECT_EQ(server->Bodies().back(), "device=Android&appleid=aid&region=kr");
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Apple);
}

// One full reply is traced into the player, the mission and the record. Members that are derived,
// not copied, get values that show the difference, such as a level of 99 beside 4600 experience.
TEST_F(ServerMgrTest, AccountDataFillsTheRecordAndAnEmptyNicknameGetsAGuestName) {
    Answer("/getalldata", R"({"user":[{"nickname":"","pic":4,"exp":4600,"level":99,"chip":1200,"flag":"kr",
        "cue_select":2,"cue_purchase":4,"skill":0,"mission":5,"mission_energy":2,
        "page_url":"https://pages.example/player/0123456789abcdef"}],
        "record":[{"total":4,"win":1,"miss":3,"highrun":5,"bankshot":2,"score":40,"ever":0.75,"rank":9},
                  {"total":0,"win":0,"miss":0,"highrun":0,"bankshot":0,"score":0,"ever":0,"rank":0}]})");
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), 1);
    const MyInfo& me = *MyInfo::current;
    // The prefix has 8 characters and the whole name 11, so three more follow the dash; they are
    // not compared.
    EXPECT_EQ(me.Info.name.substr(0, 8), "Guest11-");
    EXPECT_EQ(me.Info.name.size(), 11u);
    EXPECT_EQ(me.Info.iPic, 4);
    EXPECT_EQ(me.Info.iLevel, 50) << "from the experience, not the reply's level";
    EXPECT_EQ(me.Info.iChip, 1200);
    EXPECT_EQ(me.Info.strPageUrl, "https://pages.example/player/0123456789abcdef");
    EXPECT_EQ(me.Info.strFlag, "kr");
    EXPECT_EQ(me.Info.iCurrentCue, 2);
    // A cue_purchase of 4 is binary 100, which marks cue 2 and not cue 1. Cue 0 is owned although
    // its bit is clear.
    EXPECT_TRUE(me.Info.bPurchasedCue[0] && me.Info.bPurchasedCue[2] && !me.Info.bPurchasedCue[1]);
    // The first skill is owned even with a skill value of 0.
    EXPECT_TRUE(me.Info.bPurchasedSkill[0]);
    EXPECT_EQ(MissionInfo::current->m_iStage, 5);
    EXPECT_EQ(MissionInfo::current->GetEnergy(5), 2);
    EXPECT_EQ(me.record[0].iTotal, 4);
    EXPECT_FLOAT_EQ(me.record[0].fEver, 0.75f);
    // One win in four games gives 25 percent.
    EXPECT_FLOAT_EQ(me.record[0].fPercent, 25.0f);
    EXPECT_EQ(me.record[0].iRank, 9);
    EXPECT_TRUE(notices.empty());
}

// Several of these bodies hold a chip of 1, so a balance that stays 55 shows that a reply is
// checked as a whole before any part of it is stored. One record is not enough either: the last
// complete-looking body has a user but a single record entry.
TEST_F(ServerMgrTest, AccountDataFailuresChangeNothing) {
    MyInfo::current->Info.iChip = 55;
    const std::pair<const char*, int> cases[] = {{R"({})", 200},
                                                 {R"({"error":1})", 200},
                                                 {R"({"user":[]})", 200},
                                                 {R"({"user":[{"chip":1}]})", 200},
                                                 {R"({"user":[{"chip":1}],"record":[{"total":1}]})", 200},
                                                 {R"({"user":[{"chip":1}]})", 404},
                                                 {"<html>", 200}};
    for (auto& [body, status] : cases) {
        Answer("/getalldata", body, status);
        EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), -1) << body;
        EXPECT_EQ(MyInfo::current->Info.iChip, 55) << body;
    }
    EXPECT_EQ(notices, (std::vector<std::string>{"NETWORK_ERROR2", "NETWORK_ERROR2"}))
        << "only the HTTP error and the unreadable body are network errors";
}

// The body does not matter here: an answer that is not JSON, or is empty, still logs out. Only the
// 403 does not.
TEST_F(ServerMgrTest, DeletingLogsOutOnAnyAnswerThatIsNotAFailure) {
    int loggedOut = 0;
    const engine::Subscription sub = ServerMgr::OnAccountDeleted.Subscribe([&] { ++loggedOut; });
    const std::tuple<const char*, int, int> cases[] = {
        {R"({"result":1})", 200, 1}, {"deleted", 200, 1}, {"", 200, 1}, {R"({"error":"forbidden"})", 403, 0}};
    for (auto& [body, status, expected] : cases) {
        loggedOut = 0;
        Answer("/delete_user", body, status);
        mgr->DeleteUser();
        Settle();
        EXPECT_EQ(loggedOut, expected) << status << " " << body;
    }
    // The event is static and the handler refers to a local counter, so it must be removed before
    // the test ends.
    ServerMgr::OnAccountDeleted.Unsubscribe(sub);
    // Not even the refused deletion shows a network notice.
    EXPECT_TRUE(notices.empty());
}

// The chips column is the balance after the case, and each case starts from the one before, so the
// order of the rows matters. The purchase that fails last must therefore leave the 8 of the row
// above it.
TEST_F(ServerMgrTest, ChipRepliesTable) {
    struct Case {
        const char* path;
        const char* body;
        int result;
        int64_t chips;
    };
    const Case cases[] = {
        {"/chip_update", R"({"chip":300})", 1, 300},
        {"/chip_update", R"({"chip":5.0})", 1, 0},  // a decimal point reads as 0
        {"/chip_update", R"({"error":"not enough chips","chip":1})", -1, 0},
        {"/chip_update", R"({"ok":1})", -1, 0},
        {"/refresh_chip", R"({"chip":10})", 1, 10},
        {"/refresh_chip", R"({"ok":1})", kNoCallback, 10},
        {"/refresh_chip", R"({"error":1})", -1, 10},
        {"/purchased_cue", R"({"chip":8})", 1, 8},
        {"/purchased_skill", R"({})", -1, 8},
    };
    for (const auto& c : cases) {
        Answer(c.path, c.body);
        const std::string p = c.path;
        // Just one branch runs per case; Call hands over the callback and returns kNoCallback if
        // it was never called.
        int r = Call([&](auto cb) {
            if (p == "/chip_update") mgr->GetChip(100, 0, cb);
            if (p == "/refresh_chip") mgr->RefreshChip(cb);
            if (p == "/purchased_cue") mgr->BuyCue(-1000, 3, 9u, cb);
            if (p == "/purchased_skill") mgr->BuySkill(-1000, 1, 3u, cb);
        });
        EXPECT_EQ(r, c.result) << c.path << " " << c.body;
        EXPECT_EQ(MyInfo::current->Info.iChip, c.chips) << c.path << " " << c.body;
    }
    // The posts ask for a notice on failure, but an error inside a readable reply does not count
    // as one.
    EXPECT_TRUE(notices.empty());
}

// No answers are set, so every post fails with 404. With null callbacks this also runs the failure
// paths that must not call cb.
TEST_F(ServerMgrTest, FormsCarryTheirFieldsInOrder) {
    mgr->m_login.idx = 9;
    mgr->m_login.memberid = "m9";
    global::gameMode.iMode = 1;
    mgr->Result(9, 1, 2, 3, 1, 20, 500, 0.5f, 4, 12, 24, nullptr);
    mgr->BuyCue(-3000, 2, 5u, nullptr);
    mgr->BuySkill(-2000, 1, 3u, nullptr);
    mgr->GetChip(-100, 0, nullptr);
    mgr->SaveMission(4, 3, nullptr);
    mgr->PenaltiChip(77, -100);
    // Mode 3 and room 4 are looked up in the tables and sent as user_4ball_1 and e.
    mgr->ConnectUser(3, 4, -1);
    mgr->ConnectUser(4, 0, 1);  // no such room table entry: not sent
    Settle();
    const std::vector<std::string> expected = {
        "idx=9&mode=1&chip=500&win=1&miss=2&highrun=3&bankshot=1&ever=0.5&exp=20&level=4&score=12&inning=24&"
        "member_id=m9",
        "idx=9&chip=-3000&cue=5&cueIndex=2&member_id=m9",
        "idx=9&chip=-2000&skill=3&member_id=m9",
        "idx=9&member_id=m9&chip=-100&inapp=0",
        "idx=9&stage=4&energy=3&member_id=m9",
        "idx=77&chip=-100&member_id=m9",
        "mode=user_4ball_1&field=e&count=-1",
    };
    // Each chip or result change ends with a request id of its own.
    auto bodies = server->Bodies();
    std::set<std::string> ids;
    for (auto& body : bodies) {
        const size_t at = body.find("&request_id=");
        // Forms without an id, such as the mission and the room count, are compared as they are.
        if (at == std::string::npos) continue;
        // "&request_id=" is 12 characters long, so the id starts at + 12 and runs to the end of
        // the body.
        const std::string id = body.substr(at + 12);
        EXPECT_EQ(id.size(), 32u) << body;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << body;
        // A repeated id would be stored once, so a size of 5 proves that all five differ.
        ids.insert(id);
        // The id differs from run to run; cutting it off leaves a body that can be compared in
        // full.
        body.erase(at);
    }
    EXPECT_EQ(ids.size(), 5u) << "the result, both purchases, the chip update and the penalty";
    // The requests may arrive in another order than they were made, so both lists are sorted
    // before comparing.
    std::sort(bodies.begin(), bodies.end());
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(bodies, sorted);
    // All of these got 404: the ones that show the notice did.
    EXPECT_EQ(notices.size(), 5u);
}

// The mode changes between the post and the reply, and the record must still go to the mode that
// was sent.
TEST_F(ServerMgrTest, ResultFillsTheRecordOfTheModeSent) {
    Answer("/update_result", R"({"chip":900,"total":3,"win":2,"miss":1,"highrun":4,"bankshot":1,"score":30,
        "inning":12,"ever":2.5,"rank":1})");
    global::gameMode.iMode = 1;
    int got = kNoCallback;
    mgr->Result(1, 1, 1, 4, 1, 10, 200, 2.5f, 2, 10, 4, [&](int r) { got = r; });
    global::gameMode.iMode = 0;  // the menu moved on before the reply
    Settle();
    EXPECT_EQ(got, 1);
    // The reward sent was 200, so 900 can only have come from the reply.
    EXPECT_EQ(MyInfo::current->Info.iChip, 900);
    EXPECT_EQ(MyInfo::current->record[1].iTotal, 3);
    EXPECT_FLOAT_EQ(MyInfo::current->record[1].fEver, 2.5f);
    // Record 0 belongs to the mode chosen meanwhile and must stay empty.
    EXPECT_EQ(MyInfo::current->record[0].iTotal, 0);
}

// Only a whole number 0 means saved. The text "0", the decimal 0.0 and a reply without the member
// all give -1.
TEST_F(ServerMgrTest, MissionSaveNeedsTheNumberZero) {
    const std::pair<const char*, int> cases[] = {
        {R"({"error":0})", 1},    {R"({"error":1})", -1}, {R"({"error":"0"})", -1},
        {R"({"error":0.0})", -1}, {R"({"ok":1})", -1},    {R"({})", -1},
    };
    for (auto& [body, expected] : cases) {
        Answer("/setMission", body);
        EXPECT_EQ(Call([&](auto cb) { mgr->SaveMission(1, 3, cb); }), expected) << body;
    }
    // Missions reach the server through the slots the service installs.
    Answer("/setMission", R"({"error":0})");
    Answer("/chip_update", R"({"chip":1000})");
    // Called on the mission object, not on mgr: the 1000 chips below show that its slots lead to
    // the service and its /chip_update.
    EXPECT_TRUE(MissionInfo::current->Success(0));
    Settle();
    // The second pass leaves time for a request that is sent only once an earlier reply has been
    // handled.
    Settle();
    EXPECT_EQ(MyInfo::current->Info.iChip, 1000);
}

// The middle row has no region. It must be left out without stopping the rows after it.
TEST_F(ServerMgrTest, LeaderboardFillsCompleteRowsOnly) {
    // Marks the place of the incomplete row, so that both overwriting it and moving the next row
    // up would show.
    RankInfo::rank[0][1][1].name = "old";
    Answer("/leaderboard", R"([
        {"idx":"11","nickname":"A","region":"kr","rank":"0","win":"5","inning":"0","jumsu":"7"},
        {"idx":"12","nickname":"B","rank":"1","win":"4","inning":"2","jumsu":"3"},
        {"idx":"13","nickname":"C","region":"us","rank":"2","win":3,"inning":"4","jumsu":"2"}])");
    // The event passes 0, so -1 stands for a refresh that never came.
    int refreshed = -1;
    const engine::Subscription sub = RankInfo::OnRefresh.Subscribe([&](int a) { refreshed = a; });
    mgr->GetLeaderBoard(0, 1);
    Settle();
    RankInfo::OnRefresh.Unsubscribe(sub);
    EXPECT_EQ(refreshed, 0);
    const auto& rows = RankInfo::rank[0][1];
    EXPECT_EQ(rows[0].idx, 11);
    EXPECT_EQ(rows[0].name, "A");
    EXPECT_EQ(rows[0].iWin, 5);
    EXPECT_TRUE(std::isinf(rows[0].fEver)) << "7 points over 0 innings";
    EXPECT_EQ(rows[1].name, "old") << "a row without a region is skipped";
    // The third row keeps rank 2 although only two rows were stored.
    EXPECT_EQ(rows[2].iRank, 2);
    EXPECT_EQ(rows[2].iWin, 0) << "a JSON number has no text to parse";
    EXPECT_FLOAT_EQ(rows[2].fEver, 0.5f);
    EXPECT_EQ(server->Bodies().back(), "mode=record_3_ball&type=1");
}

// An error of 0 gives 0, while a negative error and an empty list of members call nothing. The row
// with only an idx gives 1.
TEST_F(ServerMgrTest, MyRankingAndRankDay) {
    const std::pair<const char*, int> cases[] = {{R"({"error":-1})", kNoCallback},
                                                 {R"({"error":0})", 0},
                                                 {R"({})", kNoCallback},
                                                 {R"([{"idx":"1"}])", 1}};
    for (auto& [body, expected] : cases) {
        Answer("/my_ranking", body);
        EXPECT_EQ(Call([&](auto cb) { mgr->GetMyRanking(1, 2, cb); }), expected) << body;
    }
    // Still -1 after the incomplete row, which was reported as 1 but not stored. This has to come
    // before the full row below.
    EXPECT_EQ(RankInfo::myRank[1][2][0].iRank, -1);
    Answer("/my_ranking",
           R"([{"idx":"4","nickname":"Me","region":"kr","rank":"6","win":"9","inning":"10","jumsu":"5"}])");
    EXPECT_EQ(Call([&](auto cb) { mgr->GetMyRanking(1, 2, cb); }), 1);
    // The player's own rank is read from the reply, unlike on the board, where it is the place in
    // the list.
    EXPECT_EQ(RankInfo::myRank[1][2][0].iRank, 6);
    EXPECT_FLOAT_EQ(RankInfo::myRank[1][2][0].fEver, 0.5f);

    Answer("/get_rankday", R"([{"0":"12/27","1":"12/21","3":"12/01"}])");
    // The reply has no key "2", so this text must survive the refresh.
    RankInfo::day[2] = "kept";
    int raised = 0;
    auto sub = RankInfo::OnRefreshTabday.Subscribe([&] { ++raised; });
    mgr->GetRankDay();
    Settle();
    RankInfo::OnRefreshTabday.Unsubscribe(sub);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(RankInfo::day, (std::array<std::string, 4>{"12/27", "12/21", "kept", "12/01"}));
}

// Starting from 9 everywhere shows that levels b and d, which the reply lacks, are set to 0. Level
// e ends at 0 too, because its count is a number and not text.
TEST_F(ServerMgrTest, RoomCounts) {
    mgr->m_roomCount = {9, 9, 9, 9, 9};
    Answer("/get_user_gamemode", R"({"a":"3","c":"12","e":4})");
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckConnectUser(2, cb); }), 1);
    EXPECT_EQ(mgr->m_roomCount, (std::array<int64_t, 5>{3, 0, 12, 0, 0}));
    // There is no mode 9, so this is answered without a request.
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckConnectUser(9, cb); }), -1);
}

// LoadLoginInfo returns the stored iStat, or 0 when there is nothing usable, and then leaves
// m_login alone.
TEST_F(ServerMgrTest, StoredLoginIsReadBackAndUnreadableOnesAreAbsent) {
    mgr->m_login.idx = 42;
    mgr->m_login.iStat = 100;
    EXPECT_EQ(mgr->LoadLoginInfo(), 0) << "nothing stored";
    EXPECT_EQ(mgr->m_login.idx, 42);
    mgr->SaveLoginInfo();
    // Emptied first, so the 42 read back can only come from the preferences.
    mgr->m_login = {};
    EXPECT_EQ(mgr->LoadLoginInfo(), 100);
    EXPECT_EQ(mgr->m_login.idx, 42);
    engine::Prefs::SetString("LoginInfo", "garbage!");
    // Differs from the 42 stored before, so any change made by the failed load would show.
    mgr->m_login.idx = 7;
    EXPECT_EQ(mgr->LoadLoginInfo(), 0);
    EXPECT_EQ(mgr->m_login.idx, 7);
}

// The scheme must be http or https and the host must not be empty or hold a space. An @ is refused
// in front of the host but allowed in the path, as in the last case.
TEST_F(ServerMgrTest, HostUrlIsHttpOrHttpsWithoutCredentials) {
    const std::pair<const char*, bool> cases[] = {
        {"http://h:3195", true},
        {"https://games.example/", true},
        {"ftp://h", false},
        {"h:3195", false},
        {"http://", false},
        {"http://a b", false},
        {"http:///x", false},
        {"http://user:pw@h", false},
        {"https://games.example/api@v1", true},
    };
    for (auto& [url, ok] : cases) EXPECT_EQ(ServerMgr::SetHostUrl(url), ok) << url;
    // The last case is an accepted one, so the host kept is exactly that address.
    EXPECT_EQ(ServerMgr::m_hostUrl, "https://games.example/api@v1");
}

}  // namespace
