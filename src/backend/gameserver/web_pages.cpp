/*
 * Renders the ranking boards and the player pages, as HTML in two languages and the boards also as
 * JSON, and keeps the results with their gzip forms until the data changes. Get routes a request;
 * CurrentRankings and Player compare what is kept with the boards version from Version and call
 * BuildRankings or BuildPlayer when it no longer fits. Both builders query storage and render
 * without holding m_mutex, which guards the kept pages, so other requests can still be served from
 * them. Paths for assets go on to WebAssets, and other paths give nullopt.
 */
#include "backend/gameserver/web_pages.h"

#include <zlib.h>

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "backend/gameserver/periods.h"

namespace backend {

namespace {

using Json = nlohmann::json;

// The tabs in the game's order: season, month, week; the board kinds are 0, 2 and 1.
constexpr int kPeriodKind[3] = {0, 2, 1};
// Indexed by tab, like kPeriodKind and kPeriodName, and not by board kind: tab 1 is the month, but
// kind 1 is the week. The three arrays have to stay in the same order.
constexpr const char* kPeriodKey[3] = {"RANK_ALL", "MONTH", "WEEK"};
constexpr const char* kPeriodName[3] = {"season", "month", "week"};
// Indexed by game mode, as is kModeName; both have two entries, so a mode from storage must be 0
// or 1 before it is used here.
constexpr const char* kModeKey[2] = {"THREE_BALL", "FOUR_BALL"};
constexpr const char* kModeName[2] = {"threeball", "fourball"};
constexpr int kTop = 100;
constexpr int kRecent = 10;

// Compares whole parameters, so "a=1&lang=kr" selects Korean but "lang=krx" does not. Anything
// else, including an empty query, gives English.
WebLang LangOf(std::string_view query) {
    for (size_t at = 0; at <= query.size();) {
        size_t end = query.find('&', at);
        if (end == std::string_view::npos) end = query.size();
        if (query.substr(at, end - at) == "lang=kr") return WebLang::Kr;
        // Steps past the '&'. After the last parameter this is size + 1, which ends the loop.
        at = end + 1;
    }
    return WebLang::En;
}

// Added to links so that the chosen language survives a click; English needs nothing because
// LangOf falls back to it.
const char* LangQuery(WebLang lang) {
    return lang == WebLang::Kr ? "?lang=kr" : "";
}

// Three decimals: 7 points in 4 innings give "1.750". Without innings it is "0.000" instead of a
// division by zero.
std::string Average(int64_t score, int64_t inning) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f",
                  inning > 0 ? static_cast<double>(score) / static_cast<double>(inning) : 0.0);
    return buf;
}

std::string DayText(int64_t at, int offsetMinutes) {
    // Shifts the time by the offset and then reads it as UTC, so the server's own time zone plays
    // no part. With an offset of 540, 20:00 UTC already shows the next day.
    const std::time_t t = static_cast<std::time_t>(at + int64_t{offsetMinutes} * 60);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y.%m.%d", &tm);
    return buf;
}

// A flag code as the file names have it, or "" for anything that is not two letters.
std::string FlagCode(const std::string& flag) {
    // Only the letters a to z can leave this function, which is why FlagImg may put the result
    // into a URL and an attribute without escaping it.
    if (flag.size() != 2) return {};
    std::string code;
    for (char c : flag) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return {};
        code.push_back(c);
    }
    return code;
}

std::string FlagImg(const std::string& flag) {
    const std::string code = FlagCode(flag);
    if (code.empty()) return {};
    return "<img class=\"flag\" src=\"/web/flags/" + code + ".png\" alt=\"" + code + "\">";
}

// Escapes the title itself, so callers pass plain text; a title already run through Html would be
// escaped twice.
std::string Head(WebLang lang, const std::string& title) {
    return std::string("<!doctype html>\n<html lang=\"") + (lang == WebLang::Kr ? "ko" : "en") +
           "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
           "initial-scale=1\"><title>" +
           Html(title) +
           "</title><link rel=\"stylesheet\" href=\"/web/site.css\"><script src=\"/web/site.js\" "
           "defer></script></head><body>";
}

// The title is escaped here but the path is not, so it must be fit for an attribute as it stands:
// callers pass a fixed path or one ending in an id that passed PublicIdShape.
std::string Header(WebLang lang, const std::string& title, const std::string& path) {
    const bool kr = lang == WebLang::Kr;
    return "<header><h1>" + Html(title) + "</h1><nav class=\"langs\"><a href=\"" + path + "\"" +
           (kr ? "" : " aria-current=\"page\"") + " lang=\"en\">English</a><a href=\"" + path + "?lang=kr\"" +
           (kr ? " aria-current=\"page\"" : "") + " lang=\"ko\">한국어</a></nav></header>";
}

// One board with its rows, ready to render. tab is the place in the page's tab order, not the
// board kind that storage is asked for, and the season's period stays {0, 0}.
struct BoardData {
    int mode = 0, tab = 0;
    Period period{0, 0};
    std::vector<RankRow> rows;
};

std::string BoardHtml(const WebText& text, WebLang lang, const BoardData& b, int offset) {
    auto t = [&](const char* key) { return Html(text.Get(lang, key)); };
    // The section id and the two data attributes are what the page script looks for: "b-1-2" is
    // mode 1, tab 2, both as a tab choice and in the address. They have to change together with
    // the script.
    std::string out = "<section class=\"board\" id=\"b-" + std::to_string(b.mode) + "-" +
                      std::to_string(b.tab) + "\" data-mode=\"" + std::to_string(b.mode) +
                      "\" data-period=\"" + std::to_string(b.tab) + "\"><h2>" + t(kModeKey[b.mode]) + " · " +
                      t(kPeriodKey[b.tab]) + "</h2>";
    // The season has no first and last day; the blank line takes the place of the dates so that
    // the table does not jump when tabs are switched.
    if (b.tab != 0)
        out += "<p class=\"dates\">" + FirstDayText(b.period, offset) + " – " +
               LastDayText(b.period, offset) + "</p>";
    else
        out += "<p class=\"dates\">&nbsp;</p>";
    if (b.rows.empty()) return out + "<p class=\"empty\">" + t("WEB_EMPTY") + "</p></section>";
    out += "<table><thead><tr><th class=\"c-rank\">" + t("RANK_COL") +
           "</th><th class=\"c-flag\"></th><th class=\"name\">" + t("RANK_NAME") +
           "</th><th class=\"c-lv\">" + t("LEVEL_TAG") + "</th><th class=\"c-win\">" + t("RANK_WINS") +
           "</th><th class=\"c-avg\">" + t("RANK_AVERAGE") + "</th><th class=\"c-pts\">" + t("RANK_POINTS") +
           "</th></tr></thead><tbody>";
    for (const RankRow& r : b.rows) {
        // Ranks from storage count from 0, the page from 1.
        const std::string rank = std::to_string(r.rank + 1);
        out += r.rank == 0 ? "<tr class=\"top1\">" : "<tr>";
        out += "<td class=\"c-rank\">" + rank + "</td><td class=\"c-flag\">" + FlagImg(r.flag) + "</td>";
        out += "<td class=\"name\">";
        // The id goes into the link unescaped, so only one of the right shape becomes a link;
        // other rows show just the name.
        if (PublicIdShape(r.publicId))
            out += "<a href=\"/player/" + r.publicId + LangQuery(lang) + "\">" + Html(r.nickname) + "</a>";
        else
            out += Html(r.nickname);
        out += "</td><td class=\"c-lv\">" + std::to_string(r.level) + "</td><td class=\"c-win\">" +
               std::to_string(r.win) + "</td><td class=\"c-avg\">" + Average(r.jumsu, r.inning) +
               "</td><td class=\"c-pts\">" + std::to_string(r.jumsu) + "</td></tr>";
    }
    return out + "</tbody></table></section>";
}

std::string RankingsHtml(const WebText& text, WebLang lang, const std::vector<BoardData>& boards,
                         int offset) {
    auto t = [&](const char* key) { return Html(text.Get(lang, key)); };
    std::string out =
        Head(lang, text.Get(lang, "WEB_TITLE")) + Header(lang, text.Get(lang, "RANKING"), "/rankings");
    out += "<main><nav class=\"tabs\" role=\"tablist\">";
    // The first tab of each row starts out selected, in step with the script, which begins at mode
    // "0" and period "0".
    for (int m = 0; m < 2; ++m)
        out += "<a role=\"tab\" href=\"#b-" + std::to_string(m) + "-0\" data-tab-mode=\"" +
               std::to_string(m) + "\" aria-selected=\"" + (m == 0 ? "true" : "false") + "\">" +
               t(kModeKey[m]) + "</a>";
    out += "</nav><nav class=\"tabs\" role=\"tablist\">";
    for (int p = 0; p < 3; ++p)
        out += "<a role=\"tab\" href=\"#b-0-" + std::to_string(p) + "\" data-tab-period=\"" +
               std::to_string(p) + "\" aria-selected=\"" + (p == 0 ? "true" : "false") + "\">" +
               t(kPeriodKey[p]) + "</a>";
    out += "</nav>";
    for (const BoardData& b : boards) out += BoardHtml(text, lang, b, offset);
    return out + "</main></body></html>\n";
}

// The same boards as data, without translated text, so one document serves both languages. Dates
// are left out for the season, and the player link where the id does not have the right shape.
std::string RankingsJson(const std::vector<BoardData>& boards, int64_t version, int offset) {
    Json j;
    j["version"] = version;
    j["boards"] = Json::array();
    for (const BoardData& b : boards) {
        Json board;
        board["game"] = kModeName[b.mode];
        board["period"] = kPeriodName[b.tab];
        if (b.tab != 0) {
            board["first_day"] = FirstDayText(b.period, offset);
            board["last_day"] = LastDayText(b.period, offset);
        }
        Json rows = Json::array();
        for (const RankRow& r : b.rows) {
            Json row;
            row["rank"] = r.rank + 1;
            row["name"] = r.nickname;
            row["flag"] = FlagCode(r.flag);
            row["level"] = r.level;
            row["wins"] = r.win;
            // The plain quotient, not rounded to three decimals as on the page.
            row["average"] =
                r.inning > 0 ? static_cast<double>(r.jumsu) / static_cast<double>(r.inning) : 0.0;
            row["points"] = r.jumsu;
            if (PublicIdShape(r.publicId)) row["player"] = "/player/" + r.publicId;
            rows.push_back(std::move(row));
        }
        board["rows"] = std::move(rows);
        j["boards"].push_back(std::move(board));
    }
    // Names are player input: bytes that are not UTF-8 are replaced rather than failing the page.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Reply Html200(std::string body, int status = 200) {
    return Reply{status, std::move(body), "text/html; charset=utf-8"};
}

}  // namespace

std::string Gzip(const std::string& data) {
    z_stream z{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own format, as the "gzip" content encoding requires.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: no deflate stream");
    // deflateBound gives the most the output can take, so one deflate call with Z_FINISH is enough
    // and no loop is needed; the string is cut to the real length afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Comes before the check of rc so that the stream's memory is released on failure too.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
    return out;
}

// Exactly 16 lowercase hex digits. Links and page paths are built from such ids without escaping,
// so allowing more characters here would affect the markup as well.
bool PublicIdShape(std::string_view id) {
    if (id.size() != 16) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The text and assets are set up from m_settings, since the parameter has been moved from by then;
// this relies on m_settings being declared ahead of them in the class.
WebPages::WebPages(WebSettings settings, Storage& storage, std::function<int64_t()> clock)
    : m_settings(std::move(settings)),
      m_storage(storage),
      m_clock(std::move(clock)),
      m_text(m_settings.textDir),
      m_assets(m_settings.assets) {
    if (!m_clock) m_clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    // PlayerUrl adds its own slash, so all trailing ones are removed here; an empty base stays
    // empty and gives a URL that starts with "/player/".
    while (!m_settings.publicBase.empty() && m_settings.publicBase.back() == '/')
        m_settings.publicBase.pop_back();
}

std::string WebPages::PlayerUrl(const std::string& publicId) const {
    return m_settings.publicBase + "/player/" + publicId;
}

// Asks storage at most once per recheckMillis, so a new result can take that long to show. The
// lock is held during the query, so requests arriving together ask only once, and the steady clock
// keeps changes of the system time out of it.
int64_t WebPages::Version() {
    std::lock_guard lock(m_versionMutex);
    const auto now = std::chrono::steady_clock::now();
    if (m_version < 0 || now - m_checkedAt >= std::chrono::milliseconds(m_settings.recheckMillis)) {
        m_version = m_storage.BoardsVersion();
        m_checkedAt = now;
    }
    return m_version;
}

std::shared_ptr<WebPages::Rankings> WebPages::BuildRankings(int64_t version) {
    const int off = m_settings.boardOffsetMinutes;
    // Read once, so that all boards and the period starts stored with them belong to the same
    // moment.
    const int64_t now = m_clock();
    const Period week = WeekOf(now, off), month = MonthOf(now, off);
    std::vector<BoardData> boards;
    for (int m = 0; m < 2; ++m) {
        for (int p = 0; p < 3; ++p) {
            BoardData b;
            b.mode = m;
            b.tab = p;
            const int kind = kPeriodKind[p];
            // Works on the kind, not the tab: 1 is the week, 2 the month, and the season gets a
            // period of zeros.
            b.period = kind == 1 ? week : kind == 2 ? month : Period{0, 0};
            b.rows = m_storage.Leaderboard(m, BoardPeriod{kind, b.period.start}, kTop);
            boards.push_back(std::move(b));
        }
    }
    auto r = std::make_shared<Rankings>();
    // This version was read before the queries. If a result arrives during the build, the page
    // carries the older number and is built again once the new version is seen.
    r->version = version;
    r->weekStart = week.start;
    r->monthStart = month.start;
    // The language's enum value doubles as the index into html and htmlGzip, and Get picks the
    // page with the same cast.
    for (int l = 0; l < 2; ++l) {
        r->html[l] = RankingsHtml(m_text, static_cast<WebLang>(l), boards, off);
        r->htmlGzip[l] = Gzip(r->html[l]);
    }
    r->json = RankingsJson(boards, version, off);
    r->jsonGzip = Gzip(r->json);
    return r;
}

std::shared_ptr<const WebPages::Rankings> WebPages::CurrentRankings() {
    const int64_t version = Version();
    const int64_t now = m_clock();
    const int off = m_settings.boardOffsetMinutes;
    auto fresh = [&](const std::shared_ptr<const Rankings>& r) {
        // A newer version than the one asked for also counts, since another request may have built
        // it meanwhile. Comparing the period starts renews the boards when a week or month begins,
        // even if no new result came in.
        return r && r->version >= version && r->weekStart == WeekOf(now, off).start &&
               r->monthStart == MonthOf(now, off).start;
    };
    {
        std::lock_guard lock(m_mutex);
        if (fresh(m_rankings)) return m_rankings;
    }
    // Lets one request build while others that found the page outdated wait here. It is taken
    // before m_mutex and not while holding it, so requests that only need to look at the kept page
    // are not held up by a build.
    std::lock_guard building(m_buildMutex);
    {
        std::lock_guard lock(m_mutex);
        if (fresh(m_rankings)) return m_rankings;  // built while this request waited
    }
    std::shared_ptr<const Rankings> built = BuildRankings(version);
    std::lock_guard lock(m_mutex);
    m_rankings = built;
    return built;
}

std::shared_ptr<WebPages::PlayerPage> WebPages::BuildPlayer(const std::string& publicId) {
    auto page = std::make_shared<PlayerPage>();
    auto account = m_storage.FindByPublicId(publicId);
    for (int l = 0; l < 2; ++l) {
        const WebLang lang = static_cast<WebLang>(l);
        auto t = [&](const char* key) { return Html(m_text.Get(lang, key)); };
        const std::string path = "/player/" + publicId;
        // An unknown id still gets a full page in both languages, with status 404, and Player
        // keeps it like any other page.
        if (!account) {
            page->status = 404;
            page->html[l] = Head(lang, m_text.Get(lang, "WEB_NOT_FOUND")) +
                            Header(lang, m_text.Get(lang, "PROFILE"), path) + "<main><p class=\"empty\">" +
                            t("WEB_NOT_FOUND") + "</p><p><a href=\"/rankings" + LangQuery(lang) + "\">" +
                            t("WEB_BACK") + "</a></p></main></body></html>\n";
            continue;
        }
        std::string out = Head(lang, account->nickname) + Header(lang, m_text.Get(lang, "PROFILE"), path);
        out += "<main><p><a href=\"/rankings" + std::string(LangQuery(lang)) + "\">← " + t("WEB_BACK") +
               "</a></p>";
        out += "<div class=\"player\"><img class=\"pic\" src=\"/web/pic/" + std::to_string(account->pic) +
               ".png\" alt=\"\"><div><h2 class=\"nick\">" + FlagImg(account->flag) + " " +
               Html(account->nickname) + "</h2><p>" + t("LEVEL_TAG") + " <span class=\"level\">" +
               std::to_string(account->level) + "</span></p></div></div><div class=\"stats\">";
        for (const GameStats& g : m_storage.GetStats(account->idx)) {
            // Other modes have no name in kModeKey, so they are skipped before it is indexed.
            if (g.mode < 0 || g.mode > 1) continue;
            // Gives no value when there is no rank to show; the card then has "-" in its place.
            auto rank = m_storage.RankOf(account->idx, g.mode, BoardPeriod{});
            char rate[16];
            // 3 wins in 8 games give "37.5%", and no games give "0.0%".
            std::snprintf(
                rate, sizeof rate, "%.1f%%",
                g.total > 0 ? 100.0 * static_cast<double>(g.win) / static_cast<double>(g.total) : 0.0);
            out += "<section class=\"card\" data-mode=\"" + std::to_string(g.mode) + "\"><h3>" +
                   t(kModeKey[g.mode]) + "</h3><dl><dt>" + t("WEB_RANK") + "</dt><dd>" +
                   (rank ? std::to_string(rank->rank + 1) : std::string("-")) + "</dd><dt>" + t("WEB_GAMES") +
                   "</dt><dd>" + std::to_string(g.total) + "</dd><dt>" + t("STAT_WINS") + "</dt><dd>" +
                   std::to_string(g.win) + "</dd><dt>" + t("STAT_RATE") + "</dt><dd>" + rate + "</dd><dt>" +
                   t("STAT_AVERAGE") + "</dt><dd>" + Average(g.score, g.inning) + "</dd><dt>" +
                   t("STAT_HIGHRUN") + "</dt><dd>" + std::to_string(g.highrun) + "</dd><dt>" +
                   t("RANK_POINTS") + "</dt><dd>" + std::to_string(g.score) + "</dd></dl></section>";
        }
        out += "</div><h3>" + t("WEB_RECENT") + "</h3>";
        auto results = m_storage.RecentResults(account->idx, kRecent);
        if (results.empty()) {
            out += "<p class=\"empty\">" + t("WEB_NO_RESULTS") + "</p>";
        } else {
            out += "<table class=\"recent\"><thead><tr><th>" + t("WEB_DATE") + "</th><th>" + t("WEB_GAME") +
                   "</th><th>" + t("WEB_RESULT") + "</th><th>" + t("WEB_SCORE") + "</th><th>" +
                   t("WEB_INNINGS") + "</th></tr></thead><tbody>";
            for (const ResultRow& r : results) {
                // Any mode but 1 is shown under the first name, which keeps the index within
                // kModeKey. The day is taken in the boards' time zone.
                out += "<tr><td>" + DayText(r.at, m_settings.boardOffsetMinutes) + "</td><td>" +
                       t(kModeKey[r.mode == 1 ? 1 : 0]) + "</td><td class=\"" +
                       (r.win ? "win\">" : "loss\">") + t(r.win ? "WEB_WIN" : "WEB_LOSS") + "</td><td>" +
                       std::to_string(r.score) + "</td><td>" + std::to_string(r.inning) + "</td></tr>";
            }
            out += "</tbody></table>";
        }
        page->html[l] = out + "</main></body></html>\n";
    }
    // A loop of its own, because the branch for an unknown account leaves the loop above early and
    // its pages need compressing too.
    for (int l = 0; l < 2; ++l) page->htmlGzip[l] = Gzip(page->html[l]);
    return page;
}

std::shared_ptr<const WebPages::PlayerPage> WebPages::Player(const std::string& publicId) {
    const int64_t version = Version();
    {
        std::lock_guard lock(m_mutex);
        // One version covers all kept pages: a new result can move other players' ranks, so a
        // change drops every page and not just one.
        if (m_playersVersion != version) {
            m_players.clear();
            m_playersVersion = version;
        }
        auto it = m_players.find(publicId);
        if (it != m_players.end()) return it->second;
    }
    // Built without a lock, so two requests for the same player may both do the work; the later
    // one replaces the earlier entry.
    std::shared_ptr<const PlayerPage> page = BuildPlayer(publicId);
    std::lock_guard lock(m_mutex);
    // If another request has moved the table to a different version during the build, this page is
    // still returned but not kept, or it would pass for a page of that version.
    if (m_playersVersion == version) {
        // A full table is emptied rather than grown: pages are cheap to build again.
        if (m_players.size() >= m_settings.playerPagesKept) m_players.clear();
        m_players[publicId] = page;
    }
    return page;
}

std::optional<Reply> WebPages::Get(std::string_view target, bool gzip) {
    const size_t q = target.find('?');
    // Without a '?' q is npos, and substr then takes the whole target.
    const std::string_view path = target.substr(0, q);
    const std::string_view query = q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
    const WebLang lang = LangOf(query);
    if (path == "/rankings" || path == "/rankings/" || path == "/rankings.json") {
        auto r = CurrentRankings();
        const int l = static_cast<int>(lang);
        Reply reply = path == "/rankings.json"
                          ? Reply{200, gzip ? r->jsonGzip : r->json, "application/json; charset=utf-8"}
                          : Html200(gzip ? r->htmlGzip[l] : r->html[l]);
        // Has to match the body chosen above, or the browser would show compressed bytes or try to
        // unpack plain text.
        if (gzip) reply.contentEncoding = "gzip";
        return reply;
    }
    if (path.rfind("/player/", 0) == 0) {
        const std::string_view id = path.substr(8);
        if (!PublicIdShape(id)) {
            // No lookup for what cannot be an id.
            return Reply{404, "<!doctype html><title>404</title><p>not found</p>\n",
                         "text/html; charset=utf-8"};
        }
        // The shared pointer keeps the page alive for this reply even if another request empties
        // the table meanwhile.
        auto page = Player(std::string(id));
        const int l = static_cast<int>(lang);
        Reply reply = Html200(gzip ? page->htmlGzip[l] : page->html[l], page->status);
        if (gzip) reply.contentEncoding = "gzip";
        return reply;
    }
    if (path.rfind("/web/", 0) == 0 || path == "/favicon.ico") return m_assets.Get(path);
    return std::nullopt;
}

}  // namespace backend
