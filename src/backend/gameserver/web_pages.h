// The season's rankings and the players' pages on the web: GET /rankings (HTML), /rankings.json and
// /player/<public id>, plus the files they load (web_assets). Pages are built once per board version
// and kept; the version is read from the database at most once per recheck interval, so a burst of
// requests between two results costs no query at all.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backend/gameserver/game_api.h"
#include "backend/gameserver/web_assets.h"
#include "backend/gameserver/web_text.h"

namespace backend {

struct WebSettings {
    std::string publicBase;  // e.g. "https://billiards.example"; the players' page addresses start here
    int boardOffsetMinutes = 0;
    std::string textDir;  // the game's localisation files
    WebAssetPaths assets;
    int recheckMillis = 1000;  // how stale a kept page may be before the board version is read again
    size_t playerPagesKept = 20000;
};

class WebPages {
public:
    WebPages(WebSettings settings, Storage& storage, std::function<int64_t()> clock = {});

    // The reply to a GET of target (path and query), or nullopt when the path is not a web page's.
    // gzip: the client accepts a gzip body (the rankings are kept compressed too).
    std::optional<Reply> Get(std::string_view target, bool gzip = false);
    // The address of a player's page.
    std::string PlayerUrl(const std::string& publicId) const;

private:
    struct Rankings {
        int64_t version = -1;
        int64_t weekStart = 0, monthStart = 0;
        std::string html[2];
        std::string json;
        std::string htmlGzip[2];
        std::string jsonGzip;
    };
    struct PlayerPage {
        std::string html[2];
        std::string htmlGzip[2];
        int status = 200;
    };

    // The kept rankings, rebuilt when the version moved or a new week or month began.
    std::shared_ptr<const Rankings> CurrentRankings();
    std::shared_ptr<const PlayerPage> Player(const std::string& publicId);
    // The board version, read at most once per recheck interval.
    int64_t Version();
    std::shared_ptr<Rankings> BuildRankings(int64_t version);
    std::shared_ptr<PlayerPage> BuildPlayer(const std::string& publicId);

    WebSettings m_settings;
    Storage& m_storage;
    std::function<int64_t()> m_clock;
    WebText m_text;
    WebAssets m_assets;

    std::mutex m_versionMutex;
    std::chrono::steady_clock::time_point m_checkedAt{};
    int64_t m_version = -1;

    std::mutex m_mutex;       // guards the kept pages
    std::mutex m_buildMutex;  // one build of the rankings at a time
    std::shared_ptr<const Rankings> m_rankings;
    int64_t m_playersVersion = -1;
    std::unordered_map<std::string, std::shared_ptr<const PlayerPage>> m_players;
};

// The gzip form of data (built once per page, so the best compression is worth it).
std::string Gzip(const std::string& data);

// A well-formed public id (16 lower-case hex digits); anything else is answered without a lookup.
bool PublicIdShape(std::string_view id);

}  // namespace backend
