/*
 * Stores the match's calls as plain entries in the order they came, for tests to count or compare.
 */
#include "game/match/match_recorder.h"

#include <algorithm>

// Compares whole entries, arguments included: "SelectCue 1" is counted, but "SelectCue" alone does
// not match it.
int MatchRecorder::Asked(const std::string& call) const {
    return static_cast<int>(std::count(asked.begin(), asked.end(), call));
}

// Empties the logs only; the mission result state and the preset answers keep their values.
void MatchRecorder::Clear() {
    banners.clear();
    captions.clear();
    turnBanners.clear();
    results.clear();
    messages.clear();
    missionResults.clear();
    asked.clear();
    sound.calls.clear();
}

void MatchRecorder::Banner(const std::string& title, const std::string& sub, float delay, float hold) {
    banners.push_back({title, sub, delay, hold, false});
}

void MatchRecorder::QuickBanner(const std::string& title, const std::string& sub, float delay, float hold) {
    banners.push_back({title, sub, delay, hold, true});
}

void MatchRecorder::Caption(int iNum, engine::Vector3 pos, int iType) {
    captions.push_back({iNum, pos, iType, false});
}

void MatchRecorder::GameMsg(int iNum, engine::Vector3 pos) {
    // Shares the list with Caption; the last field tells them apart, and the type is stored as 0.
    captions.push_back({iNum, pos, 0, true});
}

// The point and force are not logged.
void MatchRecorder::RecordHit(int iAct, int type, int otherType, int iCushionType, engine::Vector3,
                              engine::Vector3) {
    asked.push_back("RecordHit " + std::to_string(iAct) + " " + std::to_string(type) + " " +
                    std::to_string(otherType) + " " + std::to_string(iCushionType));
}
