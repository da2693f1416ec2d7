/*
 * Keeps GameSetting::current, savedGameSetting and the stored preference in step: a save copies
 * current to the other two, a load fills both settings from the store.
 */
#include "game/player/game_data.h"

#include <spdlog/spdlog.h>

#include "engine/core/base64.h"
#include "engine/core/prefs.h"

using engine::Prefs;

GameSetting GameData::savedGameSetting;

void GameData::LoadAll() {
    // Must come first: LoadGameSetting falls back on whatever current holds, so leftovers would be
    // saved instead of the defaults.
    GameSetting::current = GameSetting{};
    LoadGameSetting();
}

void GameData::SaveGameSetting() {
    savedGameSetting = GameSetting::current;
    Prefs::SetString(kPrefKey, engine::Base64::Encode(GameSetting::current.Encode()));
}

void GameData::LoadGameSetting() {
    std::string text = Prefs::GetString(kPrefKey);
    if (text.empty()) {
        SaveGameSetting();
        return;
    }
    auto bytes = engine::Base64::Decode(text);
    // Bad Base64 and bytes that Decode refuses both end as nullopt and share one fallback.
    std::optional<GameSetting> loaded = bytes ? GameSetting::Decode(*bytes) : std::nullopt;
    if (!loaded) {
        spdlog::warn("stored settings \"{}\" are unreadable; using and saving the current ones",
                     text.size() > 64 ? text.substr(0, 64) + "..." : text);
        SaveGameSetting();
        return;
    }
    savedGameSetting = *loaded;
    GameSetting::current = *loaded;
}
