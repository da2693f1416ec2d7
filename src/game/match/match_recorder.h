// The headless side of every seam of the match: shows nothing, plays nothing, tells nobody, and
// remembers each call in order so tests and tools can check what the match did. The match controller
// starts with one of its own; a scene builder may hand it the real parts instead.
#pragma once

#include <string>
#include <vector>

#include "game/match/match_seams.h"

class MatchRecorder : public MatchShow, public MatchLink, public MatchControls {
public:
    struct BannerCall {
        std::string title, sub;
        float delay, hold;
        bool quick;
    };
    struct CaptionCall {
        int code;
        engine::Vector3 pos;
        int type;
        bool gameMsg;  // TextGameMsg rather than TextCusion
    };

    std::vector<BannerCall> banners;
    std::vector<CaptionCall> captions;
    std::vector<int> turnBanners, results;
    std::vector<std::string> messages;
    struct MissionResultCall {
        int type, index;
        bool reward;
        bool operator==(const MissionResultCall&) const = default;
    };
    std::vector<MissionResultCall> missionResults;
    bool missionResultOpen = false;
    int missionResultCloses = 0;
    // The calls into the cue, the controls, the server and the network, by name ("SelectCue 1").
    std::vector<std::string> asked;
    SoundRecorder sound;

    // What the headless parts answer.
    bool ownsClock = true;
    bool mine = true;
    int pushValue = 50;
    int cueTime = 0;

    int Asked(const std::string& call) const;
    void Clear();

    // MatchShow
    void Banner(const std::string& title, const std::string& sub, float delay, float hold) override;
    void QuickBanner(const std::string& title, const std::string& sub, float delay, float hold) override;
    void Caption(int iNum, engine::Vector3 pos, int iType) override;
    void GameMsg(int iNum, engine::Vector3 pos) override;
    void TurnBanner(int kind) override { turnBanners.push_back(kind); }
    void Results(int loser) override { results.push_back(loser); }
    void Message(const std::string& text) override { messages.push_back(text); }
    void ShowMissionResult(int iType, int iIndex, bool bReward) override {
        missionResults.push_back({iType, iIndex, bReward});
        missionResultOpen = true;
    }
    void CloseMissionResult() override {
        missionResultOpen = false;
        ++missionResultCloses;
    }

    // MatchLink
    bool OwnsMatchClock() override { return ownsClock; }
    bool IsMine() override { return mine; }
    void RecordHit(int iAct, int type, int otherType, int iCushionType, engine::Vector3 point,
                   engine::Vector3 force) override;
    void OnlineTimeOut(GameManager&) override { asked.push_back("OnlineTimeOut"); }
    void LeaveRoom(GameManager&) override { asked.push_back("LeaveRoom"); }
    void MissionNextTurn(GameManager&) override { asked.push_back("MissionNextTurn"); }

    // MatchControls
    void SetInputReady(bool ready) override {
        asked.push_back(ready ? "SetInputReady 1" : "SetInputReady 0");
    }
    void ResetCue() override { asked.push_back("ResetCue"); }
    void SelectCue(int seat) override { asked.push_back("SelectCue " + std::to_string(seat)); }
    void AimCue(GameManager&, int cueBall) override { asked.push_back("AimCue " + std::to_string(cueBall)); }
    void TimeOutCue() override { asked.push_back("TimeOutCue"); }
    void ResetPower() override { asked.push_back("ResetPower"); }
    void AdjustCue() override { asked.push_back("AdjustCue"); }
    void CloseSkill() override { asked.push_back("CloseSkill"); }
    void ShowControls(bool show) override { asked.push_back(show ? "ShowControls 1" : "ShowControls 0"); }
    void EndSkill(GameManager&) override { asked.push_back("EndSkill"); }
    void MoveBallTouch(GameManager&) override {}  // every frame: not worth a line
    int PushValue() override { return pushValue; }
    void CrashBall(BallCollision&, BallCollision&) override { asked.push_back("CrashBall"); }
    void StartBooster(BallCollision&) override { asked.push_back("StartBooster"); }
    void ArmSkill(GameManager&, int skill, int) override {
        asked.push_back("ArmSkill " + std::to_string(skill));
    }
    void ShardsBack(float) override { asked.push_back("ShardsBack"); }
    void ReadyCrash() override { asked.push_back("ReadyCrash"); }
    void RestoreShot(GameManager&) override { asked.push_back("RestoreShot"); }
    int EquippedCueTime() override { return cueTime; }
    void LoadMenu() override { asked.push_back("LoadMenu"); }
    void ResetStrokeSettings() override { asked.push_back("ResetStrokeSettings"); }
    void HideAimLines() override { asked.push_back("HideAimLines"); }
};
