// Loads and saves the device settings under the preference "gameSetting" (Base64 of
// GameSetting::Encode). A value that does not decode counts as absent: the defaults are saved and used.
#pragma once

#include <array>

#include "game/player/game_setting.h"

class GameData {
public:
    static inline const std::array<const char*, 2> m_language = {"localizedText_en.json",
                                                                 "localizedText_kr.json"};
    // The last settings saved or loaded.
    static GameSetting savedGameSetting;

    // GameSetting::current = defaults, then the saved settings over them.
    static void LoadAll();
    static void SaveAll() { SaveGameSetting(); }
    static void SaveGameSetting();
    static void LoadGameSetting();

    static constexpr const char* kPrefKey = "gameSetting";
};
