// Every server operation of the game's client against a running billiards-server on SQLite: the
// player record, mission progress and ranking tables change only as the server answers.
#include <gtest/gtest.h>

#include "running_server_test.h"

namespace {

// The tests share the suite's server and database, so accounts and results of earlier tests are
// still there. Each test therefore makes its own account and compares balances and counts with
// values read beforehand.
class ServerClient : public RunningServerTest {
protected:
    ServerClient() : RunningServerTest("serverclient") {}

    // Serves the one callback that also carries a text. If no callback arrives, kNoCallback stays
    // in the pair and the caller's comparison fails. Settle must run before the return, because
    // the callback writes to a local variable.
    std::pair<int, std::string> SendCode(const std::string& code) {
        std::pair<int, std::string> got{kNoCallback, ""};
        mgr->SendCode(code, [&](int r, const std::string& text) { got = {r, text}; });
        Settle();
        return got;
    }
    // The process id and a counter that lives across tests make each address new, so an address
    // from an earlier test is never already taken.
    static std::string NewAddress() {
        static int n = 0;
        return "player" + std::to_string(::getpid()) + "x" + std::to_string(++n) + "@mail.test";
    }
};

// The normal answers, 0 from CheckServer and 1 from CheckVersion; the next test expects both
// reversed.
TEST_F(ServerClient, StartUpChecks) {
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckServer(cb); }), 0) << "not under maintenance";
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckVersion(cb); }), 1);
    EXPECT_TRUE(ServerMgr::CheckNetwork());
}

TEST_F(ServerClient, StartUpChecksOfAServerUnderMaintenanceThatWantsANewerClient) {
    // A second server with its own directory and port, so the suite's shared server keeps its
    // normal settings. It is stopped when the test ends.
    GameServerProcess closed({"--maintenance", "--min-version", "2"});
    ASSERT_TRUE(closed.Start());
    // Redirects the client for this test only: the fixture's SetUp passes the shared server's
    // address again.
    ServerMgr::SetHostUrl(closed.Url());
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckServer(cb); }), 1);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckVersion(cb); }), 0);
}

TEST_F(ServerClient, GuestSignUpIsStoredAndLoadsItsAccount) {
    mgr->m_login.bGuest = true;
    EXPECT_EQ(Call([&](auto cb) { mgr->SignUp(cb); }), 100);
    EXPECT_GT(mgr->m_login.idx, 0);
    EXPECT_FALSE(mgr->m_login.memberid.empty());
    EXPECT_EQ(global::myRegion, "kr");
    // A copy, because m_login is cleared next to show that the stored sign-in alone restores each
    // compared field.
    const LoginInfo signedUp = mgr->m_login;

    // What is stored comes back, and the server knows it as a guest.
    mgr->m_login = {};
    EXPECT_EQ(mgr->LoadLoginInfo(), 100);
    EXPECT_EQ(mgr->m_login, signedUp);
    EXPECT_EQ(Call([&](auto cb) { mgr->StartInspectLogin(cb); }), 100);

    // A marker balance that GetAllData has to overwrite.
    MyInfo::current->Info.iChip = 123456;
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), 1);
    const MyInfo& me = *MyInfo::current;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(me.Info.name.rfind("Guest11-", 0), 0u) << me.Info.name;
    // The country comes from the fixture's FixedCountry, not from the machine running the test.
    EXPECT_EQ(me.Info.strFlag, "kr");
    EXPECT_EQ(me.Info.iLevel, 1);
    EXPECT_NE(me.Info.iChip, 123456) << "the server's balance replaces the local one";
    EXPECT_TRUE(me.Info.bPurchasedCue[0]);
    EXPECT_TRUE(me.Info.bPurchasedSkill[0]);
    EXPECT_EQ(MissionInfo::current->m_iStage, 0);
    EXPECT_TRUE(notices.empty());

    // Another device's guess at the credential is refused.
    mgr->m_login.memberid = "guessed";
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckID(cb); }), 1) << "no such account";
    // Index and member id must belong together: the index is still right here, yet the data is
    // refused.
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), -1);
}

// The first argument of CheckEmail selects the case. With 0, for a new account, a malformed
// address gives -999, a free one 1 and a taken one -10. With 1, for logging in, an unknown address
// gives -20 and a known one 2.
TEST_F(ServerClient, EmailCodeFlowForANewAndThenAnExistingAccount) {
    const std::string address = NewAddress();
    // Without bGuest the account starts as an unconfirmed e-mail account, and the answer is 1
    // where a guest gets 100.
    EXPECT_EQ(Call([&](auto cb) { mgr->SignUp(cb); }), 1);
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::EmailUnconfirmed);
    const int idx = mgr->m_login.idx;
    const std::string memberId = mgr->m_login.memberid;
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(0, "abc", cb); }), -999);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(0, address, cb); }), 1);
    EXPECT_EQ(Call([&](auto cb) { mgr->SendEmail(cb); }), 1);
    // Waits until the server has written the mail to its outbox.
    auto code = s_server->TakeCode(address);
    ASSERT_TRUE(code);
    // The real code may happen to be 000000; the wrong one must differ from it in any case.
    const std::string wrong = *code == "000000" ? "111111" : "000000";
    EXPECT_EQ(SendCode(wrong), (std::pair<int, std::string>{-1, "WRONG CODE\nplease check your code."}));
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::EmailUnconfirmed);
    // A wrong attempt does not use up the code: the right one is still accepted afterwards.
    EXPECT_EQ(SendCode(*code), (std::pair<int, std::string>{1, address})) << "no nickname yet";
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Email);
    EXPECT_TRUE(mgr->m_login.bLogin);
    // Quotes and backslashes need escaping in JSON; the name is compared again after the second
    // log-in.
    EXPECT_EQ(Call([&](auto cb) { mgr->SetNickNameFirst("Kim \"Q\" \\o/", cb); }), 1);

    // The address is now taken for a new account.
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(0, address, cb); }), -10);

    // Another device logs in to it: a ticket first, the real member id once the code is confirmed.
    mgr->m_login = {};
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(1, NewAddress(), cb); }), -20);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckEmail(1, address, cb); }), 2);
    // The index is the account's already, but the member id is still only the ticket.
    EXPECT_EQ(mgr->m_login.idx, idx);
    EXPECT_NE(mgr->m_login.memberid, memberId) << "the account's credential is not handed out for an address";
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), -1) << "a ticket does not open the account";
    EXPECT_EQ(Call([&](auto cb) { mgr->SendEmail(cb); }), 1);
    code = s_server->TakeCode(address);
    ASSERT_TRUE(code);
    EXPECT_EQ(SendCode(*code), (std::pair<int, std::string>{2, address})) << "the account has a nickname";
    EXPECT_EQ(mgr->m_login.memberid, memberId);
    // The stored sign-in must hold the real member id too, or the next start would load the
    // ticket.
    EXPECT_EQ(DecodeJson<LoginInfo>(engine::Prefs::GetString("LoginInfo"))->memberid, memberId);
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), 1);
    EXPECT_EQ(MyInfo::current->Info.name, "Kim \"Q\" \\o/") << "escapes in the reply are decoded";
    // CheckID answers by kind of account: 102 for e-mail here, 100 for a guest, 103 for Apple and
    // 104 for Google in the tests below.
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckID(cb); }), 102);
}

// The balance on the way, relative to start: +60000 granted, -1000 and +1000 for a stake, -50000
// for cue 1, -1000 for a second stake, +2000 for the result, which ends at +11000.
TEST_F(ServerClient, PurchasesAndResultsChangeChipsAsTheServerAnswers) {
    NewGuest();
    const int64_t start = MyInfo::current->Info.iChip;
    s_server->Grant(mgr->m_login.idx, 60000);
    EXPECT_EQ(Call([&](auto cb) { mgr->GetChip(60000, 0, cb); }), -1) << "chips are not the client's to mint";
    // A room's stake is charged, and comes back when the match ends early.
    EXPECT_EQ(Call([&](auto cb) { mgr->GetChip(-1000, 0, cb); }), 1);
    // The client has not heard of the grant until this reply, so 59000 shows that it takes over
    // the server's whole balance and does not just subtract 1000.
    EXPECT_EQ(MyInfo::current->Info.iChip, start + 59000);
    EXPECT_EQ(Call([&](auto cb) { mgr->GetChip(1000, 0, cb); }), 1);
    EXPECT_EQ(MyInfo::current->Info.iChip, start + 60000);
    EXPECT_EQ(Call([&](auto cb) { mgr->GetChip(1000, 0, cb); }), -1) << "a stake comes back once";

    MyInfo::current->Info.iChip = 0;  // the reply's balance, not local arithmetic, decides
    EXPECT_EQ(Call([&](auto cb) { mgr->BuyCue(-50000, 1, MyInfo::current->BuyingCue(1), cb); }), 1);
    EXPECT_EQ(MyInfo::current->Info.iChip, start + 10000);
    EXPECT_EQ(Call([&](auto cb) { mgr->BuyCue(-50000, 1, MyInfo::current->BuyingCue(1), cb); }), -1)
        << "the local record does not own it yet, but the server says it is owned";
    MyInfo::current->PurchasedCue(1);
    EXPECT_EQ(Call([&](auto cb) { mgr->BuyCue(-100000, 2, MyInfo::current->BuyingCue(2), cb); }), -1)
        << "too dear";
    // Neither refused purchase has changed the balance.
    EXPECT_EQ(MyInfo::current->Info.iChip, start + 10000);
    EXPECT_EQ(Call([&](auto cb) { mgr->BuySkill(-1000, 1, MyInfo::current->BuyingSkill(1), cb); }), -1)
        << "wrong price for skill 1";
    EXPECT_TRUE(notices.empty()) << "refusals are answers, not network errors";
    // Has no callback to wait for; the effect is checked after the reload at the end, where
    // iCurrentCue must be 1.
    mgr->ChangeCue(1);
    Settle();

    // Result takes no mode argument; the record checked below is the one at index 0.
    global::gameMode.iMode = 0;
    EXPECT_EQ(Call([&](auto cb) { mgr->GetChip(-1000, 0, cb); }), 1);
    EXPECT_EQ(Call([&](auto cb) { mgr->Result(mgr->m_login.idx, 1, 2, 3, 1, 20, 2000, 1.5f, 3, 6, 4, cb); }),
              1);
    // The stake leaves start + 9000 and the 2000 passed to Result brings it to 11000.
    EXPECT_EQ(MyInfo::current->Info.iChip, start + 11000);
    const Record& r = MyInfo::current->record[0];
    EXPECT_EQ(r.iTotal, 1);
    EXPECT_EQ(r.iWin, 1);
    EXPECT_EQ(r.iMiss, 2);
    EXPECT_EQ(r.iHighrun, 3);
    EXPECT_EQ(r.iDoublePoint, 1);
    EXPECT_EQ(r.iScore, 6);
    // 6 points in 4 innings are 1.5, and one win in one match is 100 percent.
    EXPECT_FLOAT_EQ(r.fEver, 1.5f);
    EXPECT_FLOAT_EQ(r.fPercent, 100.0f);

    // What the server keeps is what the next log-in loads.
    MyInfo::current->Init();
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), 1);
    EXPECT_EQ(MyInfo::current->Info.iChip, start + 11000);
    EXPECT_EQ(MyInfo::current->Info.iCurrentCue, 1);
    EXPECT_TRUE(MyInfo::current->Info.bPurchasedCue[1]);
    EXPECT_EQ(MyInfo::current->record[0].iTotal, 1);
    EXPECT_GE(MyInfo::current->Info.iExp, 20);
}

TEST_F(ServerClient, PenaltyGoesToTheOpponent) {
    NewGuest();
    // Kept so the test can become this account again: the client acts as whoever m_login names.
    const LoginInfo opponent = mgr->m_login;
    s_server->Grant(opponent.idx, 20000);
    // Both seats' stakes are charged at the start of the match.
    ASSERT_EQ(Call([&](auto cb) { mgr->GetChip(-1000, 0, cb); }), 1);
    // Read after the stake is charged, so it is start + 19000 for this account.
    const int64_t before = MyInfo::current->Info.iChip;
    NewGuest();
    s_server->Grant(mgr->m_login.idx, 1000);
    ASSERT_EQ(Call([&](auto cb) { mgr->GetChip(-1000, 0, cb); }), 1);
    mgr->PenaltiChip(opponent.idx, -1000);
    Settle();
    // Back to the first guest, so that RefreshChip fetches that account's balance and not the
    // second one's.
    mgr->m_login = opponent;
    EXPECT_EQ(Call([&](auto cb) { mgr->RefreshChip(cb); }), 1);
    EXPECT_EQ(MyInfo::current->Info.iChip, before - 1000);
}

TEST_F(ServerClient, MissionNamePictureAndPresence) {
    NewGuest();
    EXPECT_EQ(Call([&](auto cb) { mgr->SaveMission(3, 2, cb); }), 1);
    // A stage that does not exist is refused, and the reload below still finds stage 3.
    EXPECT_EQ(Call([&](auto cb) { mgr->SaveMission(999, 2, cb); }), -1);
    // UTF-8 bytes beyond ASCII have to survive the way to the server and back unchanged.
    mgr->SetNickName("\xEA\xB9\x80\xEC\xB2\xA0\xEC\x88\x98");  // Korean
    mgr->SelectPicture(5);
    // One Settle covers the name and the picture, both sent without a callback.
    Settle();
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), 1);
    EXPECT_EQ(MissionInfo::current->m_iStage, 3);
    EXPECT_EQ(MissionInfo::current->GetEnergy(3), 2);
    // Only stage 3 was saved, yet the one before it counts as completed.
    EXPECT_EQ(MissionInfo::current->GetStat(2), MissionStat::Completed);
    EXPECT_EQ(MyInfo::current->Info.name, "\xEA\xB9\x80\xEC\xB2\xA0\xEC\x88\x98");
    EXPECT_EQ(MyInfo::current->Info.iPic, 5);

    ASSERT_EQ(Call([&](auto cb) { mgr->CheckConnectUser(1, cb); }), 1);
    // A copy, since the next CheckConnectUser overwrites m_roomCount.
    const auto before = mgr->m_roomCount;
    mgr->ConnectUser(1, 2, 1);
    mgr->ConnectUser(1, 2, 1);
    Settle();
    ASSERT_EQ(Call([&](auto cb) { mgr->CheckConnectUser(1, cb); }), 1);
    // Two ConnectUser calls add up, so the count rises by 2 from whatever it was.
    EXPECT_EQ(mgr->m_roomCount[2], before[2] + 2);
    mgr->CheckUser(1, 2, 0);
    Settle();
    ASSERT_EQ(Call([&](auto cb) { mgr->CheckConnectUser(1, cb); }), 1);
    // CheckUser sets the count to the given 0 whatever it was, unlike ConnectUser, which adds.
    EXPECT_EQ(mgr->m_roomCount[2], 0);
}

TEST_F(ServerClient, BoardsFillTheRankingTables) {
    NewGuest();
    mgr->SetNickName("Boarder");
    // Chooses the game mode the result is booked under; the ranking is then read at index 1 of the
    // tables.
    global::gameMode.iMode = 1;
    s_server->Grant(mgr->m_login.idx, 1000);
    // As in the purchase test, a stake is charged before the result is reported.
    ASSERT_EQ(Call([&](auto cb) { mgr->GetChip(-1000, 0, cb); }), 1);
    ASSERT_EQ(Call([&](auto cb) { mgr->Result(mgr->m_login.idx, 1, 0, 5, 0, 10, 2000, 2.0f, 1, 8, 4, cb); }),
              1);
    EXPECT_EQ(Call([&](auto cb) { mgr->GetMyRanking(1, 0, cb); }), 1);
    const RankData& mine = RankInfo::myRank[1][0][0];
    EXPECT_GE(mine.iRank, 0);
    EXPECT_EQ(mine.idx, mgr->m_login.idx);
    EXPECT_EQ(mine.name, "Boarder");
    EXPECT_EQ(mine.iWin, 1);
    EXPECT_EQ(mine.iJumsu, 8);
    EXPECT_EQ(mine.iInning, 4);
    // 8 points in 4 innings.
    EXPECT_FLOAT_EQ(mine.fEver, 2.0f);

    int refreshed = 0;
    const engine::Subscription rows = RankInfo::OnRefresh.Subscribe([&](int) { ++refreshed; });
    mgr->GetLeaderBoard(1, 0);
    Settle();
    // The event is static and outlives this test, while the handler holds a reference to a local
    // counter, so it has to be removed.
    RankInfo::OnRefresh.Unsubscribe(rows);
    EXPECT_EQ(refreshed, 1);
    bool found = false;
    for (int i = 0; i < RankInfo::kRows; ++i) {
        // Other tests on the same server may have put rows on the board, so the own row is
        // searched for by account index.
        const RankData& row = RankInfo::rank[1][0][i];
        if (row.idx != mgr->m_login.idx) continue;
        found = true;
        // Ranks count from 0 and match the row's position in the table.
        EXPECT_EQ(row.iRank, i);
        EXPECT_EQ(row.name, "Boarder");
        EXPECT_EQ(row.region, "kr");
    }
    EXPECT_TRUE(found);

    // Nothing played in the four-ball game this way: unranked, callback 0.
    NewGuest();
    // The new guest has no results at all, so this is the answer for an unranked player and not an
    // error.
    EXPECT_EQ(Call([&](auto cb) { mgr->GetMyRanking(0, 1, cb); }), 0);

    int labels = 0;
    auto sub = RankInfo::OnRefreshTabday.Subscribe([&] { ++labels; });
    mgr->GetRankDay();
    Settle();
    RankInfo::OnRefreshTabday.Unsubscribe(sub);
    EXPECT_EQ(labels, 1);
    for (const auto& d : RankInfo::day) EXPECT_FALSE(d.empty());
}

TEST_F(ServerClient, GoogleAndAppleSignUpAndLinking) {
    // The base id; the prefixes a-, g2- and a2- used below turn it into separate identities.
    const std::string id = "g-" + std::to_string(::getpid()) + "-" + std::to_string(std::time(nullptr));
    EXPECT_EQ(Call([&](auto cb) { mgr->SignGoogleID(id, cb); }), 1);
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Google);
    const int idx = mgr->m_login.idx;
    // Clearing the sign-in makes the client look like another device. The same id then gives 2
    // instead of 1 and leads to the same account index.
    mgr->m_login = {};
    EXPECT_EQ(Call([&](auto cb) { mgr->SignGoogleID(id, cb); }), 2) << "the account exists";
    EXPECT_EQ(mgr->m_login.idx, idx);

    NewGuest();
    // Linking turns the guest into an Apple account, which the status and the later 103 both show.
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckAppleIDSign("a-" + id, cb); }), 1);
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Apple);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckID(cb); }), 103);
    NewGuest();
    // This id belongs to the account made at the top of the test. The refusal must leave the guest
    // as it was, so that another id can be linked next.
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckGoogleIDSign(id, cb); }), -2) << "taken by another account";
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Guest);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckGoogleIDSign("g2-" + id, cb); }), 1);
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Google);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckID(cb); }), 104);

    mgr->m_login = {};
    EXPECT_EQ(Call([&](auto cb) { mgr->SignAppleID("a2-" + id, cb); }), 1);
    EXPECT_EQ(mgr->m_login.iStat, LoginStat::Apple);
    // The sign-in is written to the preferences as well, not only held in memory.
    EXPECT_EQ(DecodeJson<LoginInfo>(engine::Prefs::GetString("LoginInfo"))->iStat, LoginStat::Apple);
    const LoginInfo apple = mgr->m_login;
    mgr->m_login = {};
    EXPECT_EQ(Call([&](auto cb) { mgr->SignAppleID("a2-" + id, cb); }), 2) << "the account exists";
    // The second sign-in must restore the complete login record, not just the index.
    EXPECT_EQ(mgr->m_login, apple);
}

TEST_F(ServerClient, DeletingTheAccountLogsOut) {
    NewGuest();
    // Kept because the log-out clears m_login; it is used later to try the deleted account again.
    const LoginInfo gone = mgr->m_login;
    int deleted = 0;
    // The handler logs out as a client would, so the checks below cover the deletion and the
    // log-out together.
    ServerMgr::OnAccountDeleted.Subscribe([&] {
        ++deleted;
        mgr->Logout();
    });
    mgr->DeleteUser();
    Settle();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(mgr->m_login, LoginInfo{});
    EXPECT_TRUE(mgr->m_bLogout);
    EXPECT_FALSE(engine::Prefs::HasKey("LoginInfo"));
    // Puts the old credential back: the server must refuse it now, for loading data and for a
    // second deletion.
    mgr->m_login = gone;
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), -1);
    mgr->DeleteUser();
    Settle();
    EXPECT_EQ(deleted, 1) << "a refused deletion does not log out";
}

// Both requests are started before Settle runs a frame, so they are under way together.
TEST_F(ServerClient, TwoRequestsInOneFrameBothComplete) {
    NewGuest();
    std::vector<std::string> done;
    mgr->RefreshChip([&](int r) { done.push_back("chip" + std::to_string(r)); });
    mgr->CheckID([&](int r) { done.push_back("id" + std::to_string(r)); });
    Settle();
    // The order in which the two answers arrive is not fixed, so the list is sorted before the
    // comparison.
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (std::vector<std::string>{"chip1", "id100"}));
}

// Covers two kinds of failure, a running server that does not know the path and an address where
// nothing listens any more. Each call must answer -1 and leave the record and the sign-in alone.
TEST_F(ServerClient, NotFoundAndStoppedServerFailWithoutChangingTheRecord) {
    NewGuest();
    // Copies, not references, so later changes to the record would show in the comparison.
    const tag_myInfo info = MyInfo::current->Info;
    const LoginInfo login = mgr->m_login;
    auto unchanged = [&] {
        EXPECT_EQ(MyInfo::current->Info.iChip, info.iChip);
        EXPECT_EQ(MyInfo::current->Info.name, info.name);
        EXPECT_EQ(mgr->m_login, login);
    };
    ServerMgr::SetHostUrl(s_server->Url() + "/no/such/prefix");
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), -1);
    EXPECT_EQ(Call([&](auto cb) { mgr->GetChip(100, 0, cb); }), -1);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckServer(cb); }), -1);
    unchanged();
    // Three requests failed but exactly two notices are expected, so not every failure raises one.
    EXPECT_EQ(notices, (std::vector<std::string>{"NETWORK_ERROR2", "NETWORK_ERROR2"}));

    // Starting and stopping a server of its own gives an address that was valid a moment ago and
    // now has no listener; the shared server stays up.
    GameServerProcess stopped;
    ASSERT_TRUE(stopped.Start());
    const std::string url = stopped.Url();
    stopped.Stop();
    ServerMgr::SetHostUrl(url);
    // Drops the two earlier notices, so the last check counts only those of the stopped server:
    // one for four failed requests.
    notices.clear();
    EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), -1);
    EXPECT_EQ(Call([&](auto cb) { mgr->RefreshChip(cb); }), -1);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckID(cb); }), -1);
    EXPECT_EQ(Call([&](auto cb) { mgr->CheckVersion(cb); }), -1);
    unchanged();
    EXPECT_EQ(notices, (std::vector<std::string>{"NETWORK_ERROR2"}));
}

}  // namespace
