// The files the web pages load: their style sheet and script (built in), the game's font, the
// country flags and the player pictures (read once from the game's asset folders, then kept).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "backend/gameserver/game_api.h"

namespace backend {

struct WebAssetPaths {
    std::string artDir;    // holds image/flags/<code>.png and image/character/pic_<n>.png
    std::string fontFile;  // a TrueType file the pages use
};

class WebAssets {
public:
    explicit WebAssets(WebAssetPaths paths);
    // /web/site.css, /web/site.js, /web/font.ttf, /web/flags/<cc>.png, /web/pic/<n>.png, /favicon.ico;
    // nullopt for any other path, a 404 for a well-formed name with no file.
    std::optional<Reply> Get(std::string_view path);

private:
    std::optional<std::string> File(const std::string& file);

    WebAssetPaths m_paths;
    std::mutex m_mutex;
    std::map<std::string, std::optional<std::string>> m_files;  // read once, missing ones too
};

}  // namespace backend
