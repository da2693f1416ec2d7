// A seat's panel: who sits there, the seat's score, run, target, energy and power, its shot clock, and
// the look of the active seat (the name pulses; the other panel is dimmed).
//
// The rule operations (SetScore, ReduceEnergy, DamageEnergy, SetLimitScore, SetPower) are how the match
// controller applies the referee's verdicts; OnChangeTurn and OnShoot are wired to the match controller's
// events when the panel starts. The gauges are numbers here; a gauge widget shows them through onEnergy /
// onPower.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/singleton.h"

namespace engine {
class Text;
class Image;
}  // namespace engine
class GameManager;
class TimeLimit;

class PlayerInfo : public engine::Component {
public:
    static constexpr float kEnergyMax = 100;
    static constexpr float kPowerMax = 100;

    // Scene values.
    int m_iIndex = 0;
    engine::Text* m_txtName = nullptr;
    engine::Text* m_txtLevel = nullptr;
    engine::Text* m_txtWait = nullptr;  // "Single" on seat 1 when playing alone
    engine::Text* m_txtScore = nullptr;
    engine::Text* m_txtHitScore = nullptr;
    engine::Text* m_txtLimitScore = nullptr;
    engine::Image* m_imgFlag = nullptr;
    engine::Image* m_imgFace = nullptr;
    engine::Image* m_imgCoverSelect = nullptr;
    engine::GameObject* m_Contents = nullptr;
    engine::GameObject* m_energyObj = nullptr;
    engine::GameObject* m_powerObj = nullptr;
    engine::GameObject* m_limitObj = nullptr;  // the target counter
    TimeLimit* m_TimeLimit = nullptr;
    engine::Color m_colorOrigin = engine::Color::white();
    engine::Color m_colorSelect = engine::Color(1, 0.8f, 0.2f, 1);

    // Who sits here.
    std::string m_strName;
    int m_iLevel = 1;
    std::string m_strFlag;
    int m_iPic = 0;

    // Match state.
    int m_iScore = 0;
    int m_iHitScore = 0;
    int m_iLimitScore = 0;
    bool m_bLastScore = false;
    bool m_bMyturn = false;
    bool m_bShotEnd = false;
    float m_fEnergy = kEnergyMax;
    float m_fEnergyMax = kEnergyMax;
    float m_fPower = 0;

    std::function<void(float value, float max)> onEnergy;
    std::function<void(float value)> onPower;
    // The second player of a local game.
    static constexpr const char* kFriendName = "친구";

    // Rules.
    void SetScore(int iScore);
    // Three-ball fight: the referee's damage off this seat's energy.
    void ReduceEnergy(int iDamage);
    // Four-ball: whether iScore more points put this seat on its last point.
    bool LastAfter(int iScore) const;
    void DamageEnergy(int iDamage);
    void SetLimitScore();
    void SetPower(int iValue);
    void ResetPower();
    void FinishGame(int iType);
    void SingleEndTurn();

    // Turns.
    void OnChangeTurn(int iIndex);
    void OnShoot();

    // Display.
    void SetInfo(const std::string& name, int level, const std::string& flag, int picture);
    void Show(bool show);
    void InitAll();
    // The local-play targets and what is shown in each mode (0.1 s after start-up).
    void ApplyLocalTargets();
    void RefreshScores();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetEnergy(float value);
    engine::Routine TimeStart();
    engine::Routine TimeGameOver(int iLoser);
    uint64_t m_subTurn = 0, m_subShoot = 0;
    GameManager* m_gm = nullptr;
};
