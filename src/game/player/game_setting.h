// The device settings, the only player data kept on the device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GameSetting {
    // Not read by the game (the localisation service keeps its own "language" preference).
    int iLanguage = DefaultLanguage();
    bool bSound = true;
    bool bVoice = true;
    bool bVivration = true;
    bool bLogin = false;  // the log-in switch of the settings screen
    std::string id;       // not used
    bool bAds = false;    // not used
    bool bFirst = true;   // not used

    // Replaced at every GameData::LoadAll.
    static GameSetting current;

    // 1 when the device language is Korean, else 0.
    static int DefaultLanguage();

    // The stored form: "GS", layout version 1, then the fields in their order: iLanguage as 32-bit
    // little endian, bSound, bVoice, bVivration, bLogin as one byte 0/1 each, id as a 32-bit little
    // endian length and its bytes, bAds, bFirst. Decode rejects anything else, trailing bytes included.
    std::vector<uint8_t> Encode() const;
    static std::optional<GameSetting> Decode(const std::vector<uint8_t>& bytes);

    bool operator==(const GameSetting&) const = default;
};
