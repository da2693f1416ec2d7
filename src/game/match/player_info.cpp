/*
 * Drives one seat's panel: it holds the seat's score, run, target, energy and power and writes
 * them to whichever widgets are set. Start registers the panel, subscribes to the match
 * controller's turn and shot events and, for local menus, schedules ApplyLocalTargets; InitAll
 * puts the panel back to its starting state and takes the target from the room when online. The
 * rule operations change the numbers and can end the match, SetScore after a delay through
 * TimeGameOver and SetEnergy at once through FinishGame. What applies is decided from
 * global::gameMode at the time of each call.
 */
#include "game/match/player_info.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/time_limit.h"
#include "game/player/my_info.h"

namespace {
bool FightMode() {
    return global::gameMode.iType == GameType::FightMode;
}
bool ThreeBallFight() {
    return global::gameMode.iMode == GameMode::ThreeBall && FightMode();
}
void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void PlayerInfo::Start() {
    m_gm = GameManager::Instance;
    if (m_gm) {
        if (m_iIndex == 0 || m_iIndex == 1) {
            // The first panel to start for a seat keeps the slot; a later one with the same index
            // leaves it alone.
            auto& slot = m_gm->m_PlayerInfo[static_cast<size_t>(m_iIndex)];
            if (!slot) slot = this;
        }
        m_subTurn = m_gm->evOnChangeCueBall.Subscribe([this](int i) { OnChangeTurn(i); });
        m_subShoot = m_gm->evOnShoot.Subscribe([this] { OnShoot(); });
    }
    // The maximum goes first because SetEnergy clamps to it.
    m_fEnergyMax = kEnergyMax;
    SetEnergy(kEnergyMax);
    m_fPower = m_iIndex == 0 ? 60.0f : 80.0f;
    if (onPower) onPower(m_fPower);
    if (m_iIndex == 0) {
        // Not signed in (a table opened straight from the command line): the seat still has a name.
        const MyInfo* me = MyInfo::current.get();
        const std::string name =
            me && !me->Info.name.empty() ? me->Info.name : global::GetValue("SEAT_PLAYER");
        if (me)
            SetInfo(name, me->Info.iLevel, me->Info.strFlag, me->Info.iPic);
        else
            SetInfo(name, 1, "kr", 1);
    } else if (global::gameMode.iBotLevel > 0) {
        SetInfo(global::GetValue("VS_COMPUTER"), 75, "de", 1);  // the computer's seat says so
    } else {
        SetInfo(kFriendName, 75, "de", 1);
    }
    const int menu = global::gameMode.iMenu;
    if (menu == MenuMode::Mission || menu == MenuMode::Practice) {
        if (m_TimeLimit) m_TimeLimit->SetLimitTime(m_gm ? m_gm->Controls().EquippedCueTime() : 0);
        StartRoutine(TimeStart());
    }
}

// The subscribed lambdas capture this, so they must be gone before the panel is. The ids were
// issued by the manager seen in Start, hence the check that it is still the current one. Only
// slots that point at this panel are cleared.
void PlayerInfo::OnDestroy() {
    if (GameManager* gm = GameManager::Instance; gm && gm == m_gm) {
        gm->evOnChangeCueBall.Unsubscribe(m_subTurn);
        gm->evOnShoot.Unsubscribe(m_subShoot);
        for (PlayerInfo*& p : gm->m_PlayerInfo)
            if (p == this) p = nullptr;
    }
}

engine::Routine PlayerInfo::TimeStart() {
    co_await engine::WaitSeconds(0.1f);
    ApplyLocalTargets();
}

// Resets score and run as well as the targets, so a call in mid-match loses the points made.
// Energy and power are left as they are.
void PlayerInfo::ApplyLocalTargets() {
    const GameModeData& mode = global::gameMode;
    Show(true);
    m_iScore = m_iHitScore = 0;
    m_bLastScore = false;
    if (mode.iMode == GameMode::FourBall) {
        // Single play has no target to reach and keeps 0; LastAfter leaves that mode out for the
        // same reason.
        m_iLimitScore = mode.iType == GameType::SingleMode ? 0 : 10;
        SetActive(m_limitObj, true);
    } else {
        SetActive(m_limitObj, false);
    }
    SetActive(m_energyObj, ThreeBallFight());
    SetActive(m_powerObj, FightMode());
    const bool clock = mode.iType != GameType::SingleMode && mode.iType != GameType::Mission;
    if (m_TimeLimit) m_TimeLimit->gameObject().SetActive(clock);
    if (mode.iType == GameType::SingleMode && m_iIndex == 1) {
        Show(false);
        SetText(m_txtWait, "Single");
    }
    // This switches off the whole panel object, not just its contents as Show(false) does.
    if (mode.iType == GameType::Mission) gameObject().SetActive(false);
    if (mode.iMode == GameMode::ThreeBall && mode.iType == GameType::DoubleMode &&
        mode.iMenu == MenuMode::Practice) {
        m_iLimitScore = 15;
        SetActive(m_limitObj, true);
    }
    RefreshScores();
}

void PlayerInfo::InitAll() {
    const GameModeData& mode = global::gameMode;
    m_bMyturn = m_bShotEnd = false;
    m_bLastScore = false;
    m_fEnergyMax = kEnergyMax;
    SetEnergy(kEnergyMax);
    m_fPower = m_iIndex == 0 ? 60.0f : 80.0f;
    if (onPower) onPower(m_fPower);
    Show(true);
    m_iScore = m_iHitScore = 0;
    const bool online = mode.iMenu == MenuMode::Multi && !mode.bWaitingPractice;
    if (online) {
        // Both indices are clamped to the table's range, so a menu value of -1 reads entry 0
        // instead of running off the array.
        const RoomData& room = global::roomdata[static_cast<size_t>(std::clamp(global::iMultiIndex, 0, 3))]
                                               [static_cast<size_t>(std::clamp(mode.iRoom, 0, 4))];
        m_iLimitScore = room.iLimitScore;
        if (m_TimeLimit) m_TimeLimit->gameObject().SetActive(true);
        if (mode.iMode == GameMode::ThreeBall) {
            SetActive(m_limitObj, mode.iType == GameType::NormalMode);
            if (mode.iType == GameType::FightMode) {
                // The gauge scales with the room's target at 20 a point, which is what a plain
                // point costs in FightDamage: a target of 10 gives 200 energy. The maximum must be
                // raised before SetEnergy, or the value would be cut to 100.
                m_fEnergyMax = static_cast<float>(room.iLimitScore * 20);
                SetEnergy(m_fEnergyMax);
            }
        }
    }
    // Online four-ball keeps the room's target set above. Waiting practice overrides it with 0,
    // and the practice menu uses 10 for DoubleMode and FightMode and 0 otherwise.
    if (mode.iMode == GameMode::FourBall) {
        if (mode.bWaitingPractice)
            m_iLimitScore = 0;
        else if (mode.iMenu == MenuMode::Practice)
            m_iLimitScore = mode.iType == GameType::DoubleMode || mode.iType == GameType::FightMode ? 10 : 0;
        SetActive(m_limitObj, true);
    }
    SetActive(m_energyObj, ThreeBallFight());
    SetActive(m_powerObj, FightMode());
    if (mode.iType == GameType::SingleMode && m_TimeLimit) m_TimeLimit->gameObject().SetActive(false);
    RefreshScores();
}

void PlayerInfo::SetInfo(const std::string& name, int level, const std::string& flag, int picture) {
    m_strName = name;
    m_iLevel = level;
    m_strFlag = flag;
    m_iPic = picture;
    SetText(m_txtName, name);
    SetText(m_txtLevel, std::to_string(level));
    if (m_imgFlag) m_imgFlag->sprite = "image/flags/" + flag;
    if (m_imgFace) m_imgFace->sprite = "image/character/pic_" + std::to_string(picture);
}

void PlayerInfo::Show(bool show) {
    SetActive(m_Contents, show);
    if (m_txtWait) m_txtWait->gameObject().SetActive(!show);
}

void PlayerInfo::RefreshScores() {
    SetText(m_txtScore, std::to_string(m_iScore));
    SetText(m_txtHitScore, std::to_string(m_iHitScore));
    SetText(m_txtLimitScore, std::to_string(m_iLimitScore));
}

// Adds to both the match score and the current run. Four-ball never ends here, it only marks the
// last point; three-ball in NormalMode or DoubleMode ends once the target is reached or passed.
void PlayerInfo::SetScore(int iScore) {
    const GameModeData& mode = global::gameMode;
    if (mode.iMenu == MenuMode::Mission) return;
    m_iScore += iScore;
    m_iHitScore += iScore;
    RefreshScores();
    if (mode.iMode == GameMode::FourBall) {
        // The points are already in m_iScore, so the test adds 0: with a target of 10, going from
        // 9 to 10 puts the seat on its last point.
        if (LastAfter(0)) m_bLastScore = true;
    } else if (mode.iType == GameType::NormalMode || mode.iType == GameType::DoubleMode) {
        if (m_iScore >= m_iLimitScore) {
            // The argument is the loser, so the seat that reached the target names the other one.
            StartRoutine(TimeGameOver(m_iIndex == 0 ? 1 : 0));
            return;
        }
    }
    SetPower(10);
}

engine::Routine PlayerInfo::TimeGameOver(int iLoser) {
    co_await engine::WaitSeconds(1.5f);
    // The manager is looked up again after the wait, since the match may have ended or the scene
    // gone in those 1.5 seconds.
    if (GameManager* gm = GameManager::Instance; gm && !gm->m_bGameOver) gm->GameOver(iLoser);
}

// The score must equal the target exactly. Single play and waiting practice are left out because
// their local target is 0, which a fresh score of 0 would match at once.
bool PlayerInfo::LastAfter(int iScore) const {
    const GameModeData& mode = global::gameMode;
    return mode.iMenu != MenuMode::Mission && mode.iMode == GameMode::FourBall &&
           mode.iType != GameType::SingleMode && !mode.bWaitingPractice && m_iScore + iScore == m_iLimitScore;
}

// The damaged seat gains 30 power in return; DamageEnergy does the same for 20.
void PlayerInfo::ReduceEnergy(int iDamage) {
    if (!ThreeBallFight()) return;
    SetEnergy(m_fEnergy - static_cast<float>(iDamage));
    SetPower(30);
}

void PlayerInfo::DamageEnergy(int iDamage) {
    if (!ThreeBallFight()) return;
    SetEnergy(m_fEnergy - static_cast<float>(iDamage));
    SetPower(20);
}

// Only the step from above 0 down to 0 ends the match. With 15 energy left, 20 damage clamps to 0
// and calls FinishGame; a further hit finds the gauge already empty and does not call it again.
void PlayerInfo::SetEnergy(float value) {
    const bool wasEmpty = m_fEnergy <= 0;
    m_fEnergy = std::clamp(value, 0.0f, m_fEnergyMax);
    if (onEnergy) onEnergy(m_fEnergy, m_fEnergyMax);
    if (m_fEnergy <= 0 && !wasEmpty) FinishGame(0);
}

// The argument is not used. This seat ran out of energy, so its own index goes to GameOver as the
// loser.
void PlayerInfo::FinishGame(int) {
    if (GameManager* gm = GameManager::Instance; gm && !gm->m_bGameOver) gm->GameOver(m_iIndex);
}

// The four-ball penalty: the seat has one more point to make.
void PlayerInfo::SetLimitScore() {
    if (global::gameMode.iMode != GameMode::FourBall) return;
    ++m_iLimitScore;
    RefreshScores();
}

void PlayerInfo::SetPower(int iValue) {
    if (!FightMode()) return;
    m_fPower = std::clamp(m_fPower + static_cast<float>(iValue), 0.0f, kPowerMax);
    if (onPower) onPower(m_fPower);
}

void PlayerInfo::ResetPower() {
    if (!FightMode()) return;
    m_fPower = 0;
    if (onPower) onPower(m_fPower);
}

void PlayerInfo::SingleEndTurn() {
    m_iHitScore = 0;
    SetText(m_txtHitScore, "0");
}

// Every subscribed panel gets the index of the seat now to play and compares it with its own, so
// one event starts one clock and resets the other. Losing the turn also ends the run, which is why
// m_iHitScore goes back to 0.
void PlayerInfo::OnChangeTurn(int iIndex) {
    const int type = global::gameMode.iType;
    const bool clock = type != GameType::SingleMode && type != GameType::Mission;
    if (iIndex == m_iIndex) {
        m_bMyturn = true;
        m_bShotEnd = false;
        if (clock && m_TimeLimit) m_TimeLimit->InitTime();
        if (m_imgCoverSelect) m_imgCoverSelect->color = engine::Color(0, 0, 0, 0);
    } else {
        m_bMyturn = false;
        if (clock && m_TimeLimit) m_TimeLimit->ResetTime();
        m_iHitScore = 0;
        SetText(m_txtHitScore, "0");
        if (m_txtName) m_txtName->color = m_colorSelect;
        if (m_imgCoverSelect) m_imgCoverSelect->color = engine::Color(0, 0, 0, 0.58f);
    }
}

// There is no seat check, so the panel of the waiting seat stops its clock and sets m_bShotEnd
// too. OnChangeTurn clears the flag only for the seat that takes the turn.
void PlayerInfo::OnShoot() {
    if (global::gameMode.iType != GameType::SingleMode && m_TimeLimit) m_TimeLimit->StopTime();
    m_bShotEnd = true;
}

// The active seat's name pulses: a triangle wave of the clock time x 3 with period 2.
void PlayerInfo::Update() {
    if (!m_bMyturn || !m_txtName) return;
    const float x = std::fmod(engine::Time::time() * 3, 2.0f);
    // Rises from 0 to 1 and falls back: at 0.25 s x is 0.75 and k is 0.75, at 0.5 s x is 1.5 and k
    // is 0.5. A full pulse takes two thirds of a second.
    const float k = x < 1 ? x : 2 - x;
    m_txtName->color = engine::Color::Lerp(m_colorOrigin, m_colorSelect, k);
}
