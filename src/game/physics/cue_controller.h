// The cue rig of the Game scene: it sits on the cue ball and turns around it while the player drags over
// the table, carries the elevation, strike point and pull-back the shot controls set, and on release
// turns them into one impulse on the cue ball with the stroke animation and its effects. It also owns
// the two cue models of the match (one per player slot) and draws the aim guide.
//
//   pivot (this object, at the ball's centre, yawed; its forward axis points back along the cue)
//     CueAngle (local Euler (-elevation, 0, 0))
//       CueSpin (local position = the spin offset; its world position takes the impulse)
//         CueSlider (slides along its z; the cue models are its children)
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/singleton.h"

namespace engine {
class LineRenderer;
}
class BallCollision;
class CueMgr;
class GameManager;

class CueController : public engine::Single<CueController> {
public:
    using Vector3 = engine::Vector3;
    using Transform = engine::Transform;
    using GameObject = engine::GameObject;

    static constexpr float kWindForce = 6.4f;    // strokes above it blow the wind effect
    static constexpr float kSliderRest = 0.35f;  // stick's local z while aiming at power 0
    static constexpr float kSliderStrike = 0.25f;
    static constexpr float kSliderAway = 25.0f;  // withdrawn out of sight
    static constexpr float kFineSensitive = 0.05f;

    // Rig and scene references.
    Transform* Cueball = nullptr;
    Transform* CueSlider = nullptr;
    Transform* CueSpin = nullptr;
    Transform* CueAngle = nullptr;
    GameObject* m_thick = nullptr;  // the guide's thickness panel
    GameObject* m_effWind = nullptr;
    GameObject* m_effHitSpark = nullptr;
    GameObject* m_effSparkTrail = nullptr;  // follows the cue ball after a strong stroke
    engine::LineRenderer* cueBallSimpleLine = nullptr;
    engine::LineRenderer* reflectBallSimpleLine = nullptr;
    engine::LineRenderer* targetBallSimpleLine = nullptr;
    Transform* ballChecker = nullptr;  // the ghost ball
    Transform* clothSpace = nullptr;   // its world x scale sets the sweep length

    // State.
    float preAngle = 0;
    float CurrentAngle = 0;
    bool isMoving = false;
    bool m_bComputerAims = false;  // a computer seat has the cue: the pointer leaves it alone
    float Cueforce = 0;
    float m_fCueForce = 9;
    float m_fCueSpin = 0.08f;
    std::uint32_t boardLayer = 0, ballLayer = 0;
    float lineLength = 2;
    float cueBallRadius = 0.2f, m_fOriginRadius = 0.2f;
    float cueBallCheckBallDistance = 0;
    float sensitive = 1;
    int iCueBallType = 0;
    Vector3 m_force, m_spin;
    float m_InputPositionX = 0, m_InputPositionY = 0;
    std::array<GameObject*, 2> m_Cue{};
    float m_fSparkTrailLeft = 0;  // seconds the spark trail still follows the cue ball

    // Raised when fine aiming was switched on (true) or off (false); the match menu tints its button.
    static inline engine::Event<bool> OnGetSensitive;

    // Operations.
    void MakeCue(int iCue, int iIndex);
    void ChangeCue(int iIndex);
    void FindRedBall(Transform* myBall, Transform* tarBall);
    void FindRedBallMulti(Transform* myBall, Transform* tarBall);
    void AdJustCueRot();
    void ChangeAngle(float fAngle);
    void SetCueSpin(float x, float y);
    void CueMove(float fValue);
    void Shot();
    void SensitiveMove(float delta);
    void SetSensitiveMode(bool b);
    void ResetSensitive();
    void TimeOutCue();
    void OnMove(bool bMove);
    void ShowSpark(float fPer);
    void MultiShootEff(float fCueforce);
    // Online: the cue, the spin pad and the balls to the actor whose turn starts; the watcher's answer
    // that ends the shot.
    void TakeCue(int iActNum);
    void RpcChangeTurn(bool bTurnChange);
    // "Again": the pose, the gauges and the spin lever from the match controller's snapshot
    // (cue_replay.cpp).
    void RestoreReplay(GameManager& gm);

    // Aim guide.
    void TryCalculateShot(bool forceCalculate);
    void SetCuePosition(float x, float y, float z);
    void HideAllLines();
    void SetBallRadius(float f);
    void ResetRadius();
    void InitRadius();
    float ColliderRadius() const;

    // The aim in world space: horizontal, unit, from the cue ball towards where the cue points.
    Vector3 AimDirection() const;
    BallCollision* CueBallBody() const;
    CueMgr* CurrentCue() const;
    bool StrokeRunning() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    // The pose before the stroke, for ball placement and the replay.
    void SetReplay(GameManager& gm);
    void Yaw(float deg);
    float FingerAngle(engine::Vector2 screen) const;
    void SetTextureScale(engine::Vector2 s);
    void ShowSparkAt(float fPer);
    engine::Routine StrokeRoutine();
    engine::Routine SparkTrailRoutine(float seconds);

    engine::Subscription m_subMove = 0;
    engine::Ref<engine::Component> m_manager;
    engine::RoutineId m_stroke = 0, m_trail = 0;
};
