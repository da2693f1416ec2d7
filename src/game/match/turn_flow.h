// What the turn flow asks of the parts around the table: the cue, the popups, the skill selector, the
// results screen and the scene change. Each part fills its slot when it starts; empty slots do nothing,
// so the flow runs headless in tools and tests.
#pragma once

#include <functional>

class GameManager;

struct TurnHooks {
    static inline std::function<void(int seat)> selectCue;                // the seat's cue in the rig
    static inline std::function<void(GameManager&, int cueBall)> aimCue;  // aim from the cue ball at the red
    static inline std::function<void()> timeOutCue;                       // the cue's time-out retraction
    static inline std::function<void()> resetPower;                       // power slider to 0, greyed
    static inline std::function<void()> closeSkill;                       // the skill selector
    static inline std::function<void(int kind)> turnBanner;     // 1 my turn, 2 the other's, 3 time-out
    static inline std::function<void(bool show)> setClickView;  // auto-hidden controls visible again
    static inline std::function<void(int loser)> showResult;    // the results screen
    static inline std::function<void()> loadMenu;               // leave the Game scene for "Menu"
    static inline std::function<void()> adjustCue;              // the cue's sensitivity-adjust mode

    static void Clear() {
        selectCue = nullptr;
        aimCue = nullptr;
        timeOutCue = nullptr;
        resetPower = nullptr;
        closeSkill = nullptr;
        turnBanner = nullptr;
        setClickView = nullptr;
        showResult = nullptr;
        loadMenu = nullptr;
        adjustCue = nullptr;
    }
};
