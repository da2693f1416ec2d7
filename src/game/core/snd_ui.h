// The game's sound ids and the asset each one plays. Plain int constants in a scope, so callers pass
// them where an int id is expected: GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f).
#pragma once

#include <cstdint>
#include <string_view>

struct SNDUI {
    enum Value : int32_t {
        NONE = -1,
        CLICK = 0,
        POPUP = 1,
        POPUP_NOTI = 2,
        POPUP_SUCCESS = 3,
        POPUP_MISSION = 4,
        ROLL_SCROLL = 5,
        ROLL_GAGE = 6,
        ROLL_JUMSU = 7,
        WIN = 8,
        LOSE = 9,
        COIN_ROLL = 10,
        ERROR = 11,
        WIND = 12,
        CONNECT = 13,
        TIME_COUNT = 14,
        OUT = 15,
        TICK = 16,
        EXP_GET = 17,
        RANKUP = 18,
        SHOW = 19,
        HIDE = 20,
        KEYPAD = 21,
        START = 22,
        HITBALL = 23,
        SHOT = 24,
        SUCCESS = 25,
        CUSION = 26,
        KIHAP = 27,
        SKILL_START = 28,
        KIHAP_STRONG = 29,
        BOMB = 30,
        KIHAP_POWER = 31,
        CHANGE = 32,
        SHINE = 33,
        YES_1 = 34,
        YES_2 = 35,
        YES_3 = 36,
        YES_4 = 37,
    };
};

struct SoundAsset {
    int id;
    std::string_view path;
};

// The effects in the order the service loads them (an id met again keeps its first asset).
inline constexpr SoundAsset kEffectLoadOrder[] = {
    {SNDUI::CLICK, "sound/click3"},
    {SNDUI::POPUP, "sound/popup_show"},
    {SNDUI::POPUP_NOTI, "sound/popup_noti"},
    {SNDUI::POPUP_SUCCESS, "sound/popup_success"},
    {SNDUI::POPUP_MISSION, "sound/popup_mission"},
    {SNDUI::KEYPAD, "sound/keypad"},
    {SNDUI::ROLL_SCROLL, "sound/roll_scroll"},
    {SNDUI::ROLL_JUMSU, "sound/roll_jumsu"},
    {SNDUI::RANKUP, "sound/rank_up"},
    {SNDUI::ROLL_GAGE, "sound/gage_roll"},
    {SNDUI::EXP_GET, "sound/exp_get"},
    {SNDUI::WIN, "sound/victory"},
    {SNDUI::LOSE, "sound/lose"},
    {SNDUI::COIN_ROLL, "sound/coin_get"},
    {SNDUI::ERROR, "sound/error2"},
    {SNDUI::WIND, "sound/fly_item"},
    {SNDUI::CONNECT, "sound/respawn_2"},
    {SNDUI::TIME_COUNT, "sound/timecount"},
    {SNDUI::OUT, "sound/user_out"},
    {SNDUI::TICK, "sound/UI_Equipment"},
    {SNDUI::SHOW, "sound/card_show"},
    {SNDUI::HITBALL, "sound/hitball"},
    {SNDUI::SHOT, "sound/shot_cue"},
    {SNDUI::CUSION, "sound/cusion"},
    {SNDUI::SKILL_START, "sound/skill_elec"},
    {SNDUI::BOMB, "sound/bomb"},
    {SNDUI::SUCCESS, "sound/win_round"},
    {SNDUI::CHANGE, "sound/change"},
    {SNDUI::SHINE, "sound/skill"},
};

// A player's voice lines, in the folder "sound/voice_{character}/".
inline constexpr SoundAsset kVoiceLines[] = {
    {SNDUI::KIHAP, "shouting_1"},  {SNDUI::KIHAP_STRONG, "shouting_2"},
    {SNDUI::KIHAP_POWER, "power"}, {SNDUI::YES_1, "yes_1"},
    {SNDUI::YES_2, "yes_2"},       {SNDUI::YES_3, "yes_3"},
    {SNDUI::YES_4, "yes_4"},
};
