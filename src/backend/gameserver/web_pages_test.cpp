// The web pages on a real SQLite database, seen through a storage that counts what it is asked.
#include "backend/gameserver/web_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "backend/gameserver/periods.h"
#include "game/core/catalogue.h"

namespace backend {
namespace {

// Forwards every call to the real storage and counts the calls by name.
class CountingStorage : public Storage {
public:
    // Only a reference is kept, so the real storage must outlive this object; TearDown resets
    // m_counting before m_db for that reason.
    explicit CountingStorage(Storage& inner) : m_inner(inner) {}
    // Sums the counts of all names, so comparing two totals notices a call of any kind,
    // BoardsVersion included.
    int Calls() {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const auto& [name, count] : m_calls) n += count;
        return n;
    }
    // The name must be spelled as the override passes it to Count. One not counted yet is inserted
    // with 0 by operator[], which leaves the total of Calls() unchanged.
    int Calls(const std::string& name) {
        std::lock_guard lock(m_mutex);
        return m_calls[name];
    }

    int64_t CreateAccount(const NewAccount& a, int64_t now) override {
        Count("CreateAccount");
        return m_inner.CreateAccount(a, now);
    }
    std::optional<Account> GetAccount(int64_t idx) override {
        Count("GetAccount");
        return m_inner.GetAccount(idx);
    }
    std::optional<Account> FindByMemberId(const std::string& memberId) override {
        Count("FindByMemberId");
        return m_inner.FindByMemberId(memberId);
    }
    std::optional<Account> FindByPublicId(const std::string& publicId) override {
        Count("FindByPublicId");
        return m_inner.FindByPublicId(publicId);
    }
    std::optional<Account> FindByEmail(const std::string& email) override {
        Count("FindByEmail");
        return m_inner.FindByEmail(email);
    }
    std::optional<Account> FindByIdentity(Identity kind, const std::string& id) override {
        Count("FindByIdentity");
        return m_inner.FindByIdentity(kind, id);
    }
    Outcome LinkIdentity(int64_t idx, Identity kind, const std::string& id) override {
        Count("LinkIdentity");
        return m_inner.LinkIdentity(idx, kind, id);
    }
    bool DeleteAccount(int64_t idx) override {
        Count("DeleteAccount");
        return m_inner.DeleteAccount(idx);
    }
    bool SetNickname(int64_t idx, const std::string& nickname) override {
        Count("SetNickname");
        return m_inner.SetNickname(idx, nickname);
    }
    bool SetPicture(int64_t idx, int pic) override {
        Count("SetPicture");
        return m_inner.SetPicture(idx, pic);
    }
    bool SetMission(int64_t idx, int stage, int energy) override {
        Count("SetMission");
        return m_inner.SetMission(idx, stage, energy);
    }
    Outcome EquipCue(int64_t idx, int cue) override {
        Count("EquipCue");
        return m_inner.EquipCue(idx, cue);
    }
    ChipChange ApplyChips(int64_t idx, int64_t delta, const std::string& reason, bool clampAtZero,
                          int64_t now) override {
        Count("ApplyChips");
        return m_inner.ApplyChips(idx, delta, reason, clampAtZero, now);
    }
    ChipChange BuyItem(int64_t idx, const Purchase& p, int64_t now) override {
        Count("BuyItem");
        return m_inner.BuyItem(idx, p, now);
    }
    MatchOutcome RecordMatch(int64_t idx, const MatchReport& r, const std::function<int(int64_t)>& levelOf,
                             int64_t now) override {
        Count("RecordMatch");
        return m_inner.RecordMatch(idx, r, levelOf, now);
    }
    std::vector<GameStats> GetStats(int64_t idx) override {
        Count("GetStats");
        return m_inner.GetStats(idx);
    }
    std::vector<LedgerEntry> GetLedger(int64_t idx) override {
        Count("GetLedger");
        return m_inner.GetLedger(idx);
    }
    std::vector<ResultRow> RecentResults(int64_t idx, int limit) override {
        Count("RecentResults");
        return m_inner.RecentResults(idx, limit);
    }
    Outcome StoreEmailCode(int64_t idx, const std::string& email, const std::string& hash,
                           const std::string& salt, int64_t now, int64_t ttl, int64_t minInterval,
                           int tries) override {
        Count("StoreEmailCode");
        return m_inner.StoreEmailCode(idx, email, hash, salt, now, ttl, minInterval, tries);
    }
    Outcome ConsumeEmailCode(int64_t idx, const std::string& email,
                             const std::function<bool(const CodeRow&)>& matches, bool confirmAddress,
                             int64_t now) override {
        Count("ConsumeEmailCode");
        return m_inner.ConsumeEmailCode(idx, email, matches, confirmAddress, now);
    }
    void StoreTicket(const std::string& hash, int64_t idx, const std::string& email, int64_t now,
                     int64_t expires) override {
        Count("StoreTicket");
        return m_inner.StoreTicket(hash, idx, email, now, expires);
    }
    bool TicketValid(const std::string& hash, int64_t idx, const std::string& email, int64_t now) override {
        Count("TicketValid");
        return m_inner.TicketValid(hash, idx, email, now);
    }
    std::optional<RequestReply> ClaimRequest(int64_t idx, const std::string& requestId,
                                             const std::string& path, int64_t now) override {
        Count("ClaimRequest");
        return m_inner.ClaimRequest(idx, requestId, path, now);
    }
    void FinishRequest(int64_t idx, const std::string& requestId, int status,
                       const std::string& body) override {
        Count("FinishRequest");
        return m_inner.FinishRequest(idx, requestId, status, body);
    }
    void ForgetRequests(int64_t before) override {
        Count("ForgetRequests");
        return m_inner.ForgetRequests(before);
    }
    void AddPresence(const std::string& mode, const std::string& field, int64_t delta) override {
        Count("AddPresence");
        return m_inner.AddPresence(mode, field, delta);
    }
    void SetPresence(const std::string& mode, const std::string& field, int64_t count) override {
        Count("SetPresence");
        return m_inner.SetPresence(mode, field, count);
    }
    std::map<std::string, int64_t> GetPresence(const std::string& mode) override {
        Count("GetPresence");
        return m_inner.GetPresence(mode);
    }
    std::vector<RankRow> Leaderboard(int mode, const BoardPeriod& period, int limit) override {
        Count("Leaderboard");
        return m_inner.Leaderboard(mode, period, limit);
    }
    std::optional<RankRow> RankOf(int64_t idx, int mode, const BoardPeriod& period) override {
        Count("RankOf");
        return m_inner.RankOf(idx, mode, period);
    }
    int64_t BoardsVersion() override {
        Count("BoardsVersion");
        return m_inner.BoardsVersion();
    }
    void ChangeShared(const std::vector<std::string>& keys, int64_t now, int64_t expiresAt,
                      const std::function<void(std::vector<std::string>&)>& change) override {
        Count("ChangeShared");
        m_inner.ChangeShared(keys, now, expiresAt, change);
    }
    void ForgetShared(int64_t now) override {
        Count("ForgetShared");
        m_inner.ForgetShared(now);
    }
    bool Healthy() override {
        Count("Healthy");
        return m_inner.Healthy();
    }

private:
    // The lock covers the increment alone and is released before the override forwards, so
    // counting does not serialise the real storage's work. A call is counted even if the inner
    // storage then throws.
    void Count(const char* name) {
        std::lock_guard lock(m_mutex);
        ++m_calls[name];
    }
    Storage& m_inner;
    std::mutex m_mutex;
    std::map<std::string, int> m_calls;
};

// Chains the pages to the counting storage and that to a fresh database. The helpers below write
// through m_db directly, so preparing players and results never shows up in the counts; only what
// WebPages asks does.
class WebPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory, and remove_all clears what an earlier run with the same id may have left.
        m_dir = std::filesystem::temp_directory_path() / ("web_pages_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "art" / "image" / "flags");
        // Three bytes stand for a picture: the tests look at status, content type and bytes, and
        // nothing here decodes the image.
        std::ofstream(m_dir / "art" / "image" / "flags" / "kr.png") << "PNG";
        std::filesystem::create_directories(m_dir / "art" / "image" / "ui");
        std::ofstream(m_dir / "art" / "image" / "ui" / "ball.png") << "PNG";
        m_db = OpenStorage("sqlite:" + (m_dir / "game.db").string(), 1);
        m_counting = std::make_unique<CountingStorage>(*m_db);
    }
    // Users go before what they use: the pages hold a reference to the counting storage, which
    // holds one to the database. The directory goes last, once the database in it has been
    // released.
    void TearDown() override {
        m_pages.reset();
        m_counting.reset();
        m_db.reset();
        std::filesystem::remove_all(m_dir);
    }
    // Each call replaces m_pages, so a reference from an earlier call must not be used any more.
    // The new object starts with no kept pages, while the database and the counts carry on.
    WebPages& Pages(int recheckMillis) {
        WebSettings s;
        // The base ends in a slash on purpose: PlayerPagesByPublicIdOnly expects a single slash
        // before "player" in the address.
        s.publicBase = "https://pages.example/";
        s.assets.artDir = (m_dir / "art").string();
        s.recheckMillis = recheckMillis;
        // The clock reads m_now at every call, so a test moves the time of existing pages by
        // changing the field.
        m_pages = std::make_unique<WebPages>(s, *m_counting, [this] { return m_now; });
        return *m_pages;
    }
    // Creates an account with one recorded win and returns its index. The member id is built from
    // the name, so players within a test need different names.
    int64_t Player(const std::string& name, int64_t score, const std::string& flag = "kr") {
        NewAccount n;
        n.memberId = "member-" + name;
        n.flag = flag;
        const int64_t idx = m_db->CreateAccount(n, 1);
        m_db->SetNickname(idx, name);
        Result(idx, score);
        return idx;
    }
    // Records a win over ten innings at m_now. The ASSERT leaves only this helper when it fails;
    // the calling test runs on, though it is marked as failed.
    void Result(int64_t idx, int64_t score) {
        MatchReport r;
        r.score = score;
        r.inning = 10;
        r.win = 1;
        // The match is entered for the week and the month that contain m_now, with the same offset
        // of 0 that WebSettings has by default. Move m_now first to record a result in another
        // period.
        r.periods = {BoardPeriod{1, WeekOf(m_now, 0).start}, BoardPeriod{2, MonthOf(m_now, 0).start}};
        ASSERT_EQ(m_db->RecordMatch(idx, r, catalogue::LevelForExperience, m_now).outcome, Outcome::Ok);
    }
    // Needs an earlier call of Pages. A missing reply is a non-fatal failure and yields an empty
    // string, so the optional is not dereferenced when empty.
    std::string Body(const std::string& target) {
        auto reply = m_pages->Get(target);
        EXPECT_TRUE(reply) << target;
        return reply ? reply->body : "";
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Storage> m_db;
    std::unique_ptr<CountingStorage> m_counting;
    std::unique_ptr<WebPages> m_pages;
    int64_t m_now = 1798000000;  // a Thursday in 2026
};

TEST_F(WebPagesTest, PagesAreBuiltOncePerChangeOfResults) {
    Player("Alpha", 50);
    // With a minute between rechecks, the version read for the first request still counts as fresh
    // throughout the loop below.
    WebPages& pages = Pages(60000);
    const std::string first = Body("/rankings");
    EXPECT_NE(first.find("Alpha"), std::string::npos);
    EXPECT_EQ(m_counting->Calls("Leaderboard"), 6);  // two games, three periods
    // Between two results nothing reaches the database: not the pages, not the version.
    const int before = m_counting->Calls();
    // These are 150 requests. The JSON and the Korean page are asked for here for the first time,
    // so an unchanged total also shows that the one build behind the first request made every
    // form.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Body("/rankings"), first);
        Body("/rankings.json");
        Body("/rankings?lang=kr");
    }
    EXPECT_EQ(m_counting->Calls(), before);

    // With no grace the version is read per request, and only a change rebuilds.
    WebPages& eager = Pages(0);
    // The new object has nothing kept and must build once, so the baseline is taken after this
    // request. With six queries a build the count goes from 6 to 12 here, stays at 12 for the next
    // request and reaches 18 after Bravo's result.
    Body("/rankings");
    const int boards = m_counting->Calls("Leaderboard");
    Body("/rankings");
    EXPECT_EQ(m_counting->Calls("Leaderboard"), boards);
    Player("Bravo", 80);
    const std::string after = Body("/rankings");
    EXPECT_EQ(m_counting->Calls("Leaderboard"), boards + 6);
    // Compares offsets in the page text. Were Bravo missing, find would give npos, the largest
    // size_t, and the check would fail.
    EXPECT_LT(after.find("Bravo"), after.find("Alpha"));  // more points, higher up
    (void)pages;
    (void)eager;
}

std::string Gunzip(const std::string& data) {
    z_stream z{};
    // 15 is the largest window and the added 16 makes zlib accept a gzip wrapper only, so a body
    // in bare zlib format would fail here.
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    // Room for 4 MiB (4194304 bytes). inflate is called once with Z_FINISH, so a larger page would
    // not reach Z_STREAM_END and the test would fail; raise this if pages grow that far.
    std::string out(1 << 22, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to the bytes really written; otherwise the trailing zeros would make every
    // comparison with the plain page fail.
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Asks for each target twice, plain and packed, and unpacks the second to compare. The unknown id
// is in the list because the not-found page has a compressed form as well.
TEST_F(WebPagesTest, CompressedFormsAreTheSamePages) {
    Player("Alpha", 50);
    // The Korean name puts multi-byte UTF-8 into the page, so the round trip covers more than
    // ASCII.
    const std::string player = "/player/" + m_db->GetAccount(Player("김철수", 40))->publicId;
    Pages(0);
    for (const std::string& target :
         {std::string("/rankings"), std::string("/rankings?lang=kr"), std::string("/rankings.json"), player,
          player + "?lang=kr", std::string("/player/0000000000000000")}) {
        auto plain = m_pages->Get(target, false);
        auto packed = m_pages->Get(target, true);
        // Fatal, because the lines below dereference both replies.
        ASSERT_TRUE(plain && packed) << target;
        EXPECT_EQ(plain->contentEncoding, "") << target;
        EXPECT_EQ(packed->contentEncoding, "gzip") << target;
        // Holds for pages of this size; a very short body could grow through the gzip header and
        // trailer.
        EXPECT_LT(packed->body.size(), plain->body.size()) << target;
        EXPECT_EQ(Gunzip(packed->body), plain->body) << target;
        EXPECT_EQ(packed->status, plain->status) << target;
    }
}

// No result is recorded between the two checks, and the recheck interval runs on steady_clock,
// which m_now does not move. The rebuild therefore has to come from comparing the start of the
// week, not from a new version.
TEST_F(WebPagesTest, ANewWeekRebuildsTheBoardsWithoutAResult) {
    Player("Alpha", 50);
    Pages(60000);
    auto weekRows = [this] {
        const auto j = nlohmann::json::parse(Body("/rankings.json"));
        for (const auto& b : j["boards"])
            if (b["game"] == "threeball" && b["period"] == "week") return b["rows"].size();
        // Returned when the board is not in the JSON at all. 99 matches neither expected count, so
        // a missing board is not mistaken for an empty one.
        return size_t{99};
    };
    EXPECT_EQ(weekRows(), 1u);
    // 604800 seconds on, the time is in the next week but, in UTC, still in December 2026, so the
    // week is the boundary that is crossed.
    m_now += 7 * 86400;
    EXPECT_EQ(weekRows(), 0u);  // the new week's board is empty until someone plays
}

TEST_F(WebPagesTest, PlayerPagesByPublicIdOnly) {
    const int64_t idx = Player("Alpha", 50);
    const Account a = *m_db->GetAccount(idx);
    ASSERT_TRUE(PublicIdShape(a.publicId)) << a.publicId;
    const Account other = *m_db->GetAccount(Player("Bravo", 20));
    EXPECT_NE(other.publicId, a.publicId);

    WebPages& pages = Pages(0);
    EXPECT_EQ(pages.PlayerUrl(a.publicId), "https://pages.example/player/" + a.publicId);
    auto page = pages.Get("/player/" + a.publicId + "?lang=kr");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Alpha"), std::string::npos);
    // The query says "kr" but the page declares the standard language code "ko".
    EXPECT_NE(page->body.find("lang=\"ko\""), std::string::npos);

    // Malformed ids are refused before any lookup; unknown and deleted accounts are not found.
    const int lookups = m_counting->Calls("FindByPublicId");
    // Each id breaks the shape differently: too short, a path, 16 characters that are not
    // lower-case hex digits, and a valid id with a 17th digit.
    for (const std::string& id :
         std::vector<std::string>{"1", "../../etc/passwd", std::string(16, 'G'), a.publicId + "0"})
        EXPECT_EQ(pages.Get("/player/" + id)->status, 404) << id;
    EXPECT_EQ(m_counting->Calls("FindByPublicId"), lookups);
    // Sixteen zeros are well formed, so this 404 comes from finding no account, not from the shape
    // check.
    EXPECT_EQ(pages.Get("/player/0000000000000000")->status, 404);
    ASSERT_TRUE(m_db->DeleteAccount(idx));
    // The same address gave 200 above, so a page kept from then must not be served after the
    // deletion.
    EXPECT_EQ(pages.Get("/player/" + a.publicId)->status, 404);
    // The first request for the rankings in this test, so they are built after the deletion and
    // must leave the account out.
    EXPECT_EQ(Body("/rankings").find("Alpha"), std::string::npos);
}

// The name holds all five characters that Html escapes. In the HTML pages it must appear in
// escaped form only, in both languages.
TEST_F(WebPagesTest, NamesAreWrittenAsText) {
    Player("<b>\"x'&y</b>", 50);
    Pages(0);
    for (const char* target : {"/rankings", "/rankings?lang=kr"}) {
        const std::string page = Body(target);
        EXPECT_EQ(page.find("<b>"), std::string::npos) << target;
        EXPECT_NE(page.find("&lt;b&gt;&quot;x&#39;&amp;y&lt;/b&gt;"), std::string::npos) << target;
    }
    // JSON is not HTML: the angle brackets, apostrophe and ampersand stay as they are, and only
    // the double quote gets a backslash.
    EXPECT_NE(Body("/rankings.json").find(R"("name":"<b>\"x'&y</b>")"), std::string::npos);
}

TEST_F(WebPagesTest, AssetPaths) {
    Pages(0);
    struct Case {
        const char* path;
        int status;  // 0: not a web path at all
    };
    // The fixture holds one flag, kr, and no player pictures or font, so well-formed paths to
    // other files give 404. The style sheet and script give 200 although SetUp writes neither.
    // Names of the wrong shape, such as upper-case or one-letter flags, are marked 0.
    const Case cases[] = {
        {"/web/site.css", 200},
        {"/web/site.js", 200},
        {"/web/flags/kr.png", 200},
        {"/web/flags/zz.png", 404},
        {"/web/flags/KR.png", 0},
        {"/web/flags/../x.png", 0},
        {"/web/flags/k.png", 0},
        {"/web/pic/1.png", 404},
        {"/web/pic/x.png", 0},
        {"/web/pic/123.png", 0},
        {"/web/font.ttf", 404},
        {"/web/other", 0},
        {"/checkid", 0},
    };
    for (const Case& c : cases) {
        auto reply = m_pages->Get(c.path);
        // Either refusal will do for these paths: no reply, which leaves the path to others, or a
        // 404.
        if (c.status == 0) {
            EXPECT_TRUE(!reply || reply->status == 404) << c.path;
            continue;
        }
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
    }
    // Browsers ask every site for its icon: the game's ball, as a PNG.
    auto icon = m_pages->Get("/favicon.ico");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->contentType, "image/png");
    // The bytes SetUp wrote to ui/ball.png, passed on unchanged.
    EXPECT_EQ(icon->body, "PNG");
}

}  // namespace
}  // namespace backend
