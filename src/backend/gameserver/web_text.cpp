/*
 * Holds one table of words per language, answers lookups from them and escapes text for HTML. The
 * constructor fills both tables from kOwn and then lets Load write the entries of the localisation
 * files over them, so a file's word wins over the built-in one with the same key. Lookups change
 * nothing afterwards. Get returns its text unescaped; Html is a separate step.
 */
#include "backend/gameserver/web_text.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace backend {

namespace {

// Words the game's screens do not need and the pages do.
struct Own {
    const char* key;
    const char* en;
    const char* kr;
};
// Every entry has both languages, so a key listed here is found in either table even with no files
// at all.
constexpr Own kOwn[] = {
    {"WEB_TITLE", "Season rankings", "시즌 랭킹"},
    {"WEB_GAMES", "Games", "경기 수"},
    {"WEB_RECENT", "Recent results", "최근 경기"},
    {"WEB_DATE", "Date", "날짜"},
    {"WEB_GAME", "Game", "게임"},
    {"WEB_RESULT", "Result", "결과"},
    {"WEB_SCORE", "Score", "점수"},
    {"WEB_INNINGS", "Innings", "이닝"},
    {"WEB_RANK", "Season rank", "시즌 순위"},
    {"WEB_EMPTY", "No one is on this board yet.", "아직 이 순위표에 오른 플레이어가 없습니다."},
    {"WEB_NO_RESULTS", "No results yet.", "아직 경기 기록이 없습니다."},
    {"WEB_NOT_FOUND", "No such player.", "플레이어를 찾을 수 없습니다."},
    {"WEB_BACK", "Rankings", "랭킹"},
    {"WEB_WIN", "Win", "승"},
    {"WEB_LOSS", "Loss", "패"},
    // Fallbacks for the game's keys the pages use, should a file be missing.
    {"RANKING", "RANKING", "랭킹"},
    {"THREE_BALL", "3-Ball", "3구"},
    {"FOUR_BALL", "4-Ball", "4구"},
    {"RANK_ALL", "Season", "시즌"},
    {"MONTH", "Monthly", "월간"},
    {"WEEK", "Weekly", "주간"},
    {"RANK_COL", "Rank", "순위"},
    {"RANK_NAME", "Nickname", "닉네임"},
    {"RANK_WINS", "Wins", "승리"},
    {"RANK_AVERAGE", "Average", "에버리지"},
    {"RANK_POINTS", "Points", "점수"},
    {"STAT_WINS", "Wins", "승리"},
    {"STAT_RATE", "Win rate", "승률"},
    {"STAT_AVERAGE", "Average", "에버리지"},
    {"STAT_HIGHRUN", "High run", "하이런"},
    {"LEVEL_TAG", "Lv.", "Lv."},
    {"PROFILE", "PROFILE", "프로필"},
};

// Adds to the table and replaces equal keys. An entry without a key or value throws and ends the
// reading; the entries before it stay in place.
void Load(const std::string& file, std::unordered_map<std::string, std::string>* out) {
    std::ifstream in(file);
    if (!in) {
        spdlog::warn("web pages: no {} (the pages' own words stand in)", file);
        return;
    }
    try {
        auto j = nlohmann::json::parse(in);
        for (const auto& item : j.at("items")) {
            const std::string value = item.at("value").get<std::string>();
            // A skipped entry leaves the built-in word, if there is one, in force.
            if (value.find('<') != std::string::npos) continue;  // the game's rich-text markup
            (*out)[item.at("key").get<std::string>()] = value;
        }
    } catch (const std::exception& e) {
        spdlog::warn("web pages: {} unreadable: {}", file, e.what());
    }
}

}  // namespace

WebText::WebText(const std::string& dir) {
    for (const Own& o : kOwn) {
        m_text[0][o.key] = o.en;
        m_text[1][o.key] = o.kr;
    }
    // With no directory given the built-in words are all there is, and no warning is logged.
    if (dir.empty()) return;
    Load(dir + "/localizedText_en.json", &m_text[0]);
    Load(dir + "/localizedText_kr.json", &m_text[1]);
}

// Tries the language's table, then English, then gives back the key. In that last case the
// reference is to the caller's own string and lives no longer than it does.
const std::string& WebText::Get(WebLang lang, const std::string& key) const {
    const auto& table = m_text[static_cast<int>(lang)];
    auto it = table.find(key);
    if (it != table.end()) return it->second;
    it = m_text[0].find(key);
    return it != m_text[0].end() ? it->second : key;
}

// One pass over the input, so the ampersands it writes are not escaped again. Bytes of multi-byte
// UTF-8 characters match no case and pass through unchanged.
std::string Html(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace backend
