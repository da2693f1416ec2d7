// Timed move, jump, rotate, scale, tint and fade actions shaped by easing curves.
//
// A component that animates derives from MyAction and starts actions on any object:
//   MoveTo(coin, 0, 120, 0, 0.4f, 0.1f, 0, EaseAct::EaseBackOut,
//          [](float p, int tag, GameObject* g, bool done) { if (done) ... });
// Each action runs as a routine of the component that started it, so it ends silently when that
// component is disabled or destroyed. Actions are registered by (object, tag) so one can be stopped.
#pragma once

#include <functional>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

enum class EaseAct : int {
    none = 0,
    EaseSineOut = 1,
    EaseSineInOut = 2,
    EaseIn = 3,
    EaseOut = 4,
    EaseInOut = 5,
    EaseExponentialIn = 6,
    EaseExponentialOut = 7,
    EaseExponentialInOut = 8,
    EaseSineIn = 9,
    EaseElasticIn = 10,
    EaseElasticOut = 11,
    EaseElasticInOut = 12,
    EaseBounce = 13,
    EaseBounceIn = 14,
    EaseBounceOut = 15,
    EaseBounceInOut = 16,
    EaseBackIn = 17,
    EaseBackOut = 18,
    EaseBackInOut = 19,
};

// (eased progress, tag, animated object, completed)
using onCompleteDele = std::function<void(float fPer, int iTag, engine::GameObject* g, bool bCompleted)>;

class MyAction : public engine::Component {
public:
    using GameObject = engine::GameObject;

    // Registry shared by all hosts: object -> (tag -> running action).
    static inline std::map<GameObject*, std::map<int, engine::RoutineId>> m_gameObject;
    static inline int m_iCount = 0;
    float m_fRate = 0.7f;
    float m_fPeriod = 0.45f;
    static constexpr double kHalfPi = 1.5707963267948966;

    // Every action returns its tag (0 when nothing was started).
    int MoveTo(GameObject* g, float x, float y, float z, float fTime, float fDelay = 0, int iTag = 0,
               EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int MoveBy(GameObject* g, float x, float y, float z, float fTime, float fDelay = 0, int iTag = 0,
               EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int JumpTo(GameObject* g, float x, float y, float z, float height, float fTime, float fDelay = 0,
               int iTag = 0, EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int JumpBy(GameObject* g, float x, float y, float z, float height, float fTime, float fDelay = 0,
               int iTag = 0, EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int RotateTo(GameObject* g, float x, float y, float z, float fTime, float fDelay = 0, int iTag = 0,
                 EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int RotateBy(GameObject* g, float x, float y, float z, float fTime, float fDelay = 0, int iTag = 0,
                 EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int ScaleTo(GameObject* g, float x, float y, float z, float fTime, float fDelay = 0, int iTag = 0,
                EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int ScaleBy(GameObject* g, float x, float y, float z, float fTime, float fDelay = 0, int iTag = 0,
                EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int TintTo(GameObject* g, float r, float gr, float b, float a, float fTime, float fDelay = 0,
               int iTag = 0, EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int TintBy(GameObject* g, float r, float gr, float b, float a, float fTime, float fDelay = 0,
               int iTag = 0, EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int FadeTo(GameObject* g, float opacity, float fTime, float fDelay = 0, int iTag = 0,
               EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);
    int FadeBy(GameObject* g, float opacity, float fTime, float fDelay = 0, int iTag = 0,
               EaseAct easeType = EaseAct::none, onCompleteDele FuncComplete = nullptr);

    // Stops the action registered under (tag, object); nothing when there is none.
    static void StopAction(int iTag, GameObject* g);
    // Both forget every registration without stopping any running action.
    static void StopAllAction();
    static void OnlyClear();

    float EaseAction(float curTime, float fTime, int iType) const;
    float EaseAction(float curTime, float fTime, EaseAct e) const {
        return EaseAction(curTime, fTime, static_cast<int>(e));
    }
    static float bounceTime(float t);

    static int CheckTag(int iTag);
    static void AddDic(GameObject* g, int iTag, engine::RoutineId r);
    // Removes the entry only while it still belongs to routine r (0: whatever it holds).
    static void RemoveKey(GameObject* g, int iTag, engine::RoutineId r = 0);

private:
    enum class Kind {
        MoveTo,
        MoveBy,
        JumpBy,
        RotateTo,
        RotateBy,
        ScaleTo,
        ScaleBy,
        TintTo,
        TintBy,
        FadeTo,
        FadeBy
    };
    struct Spec {
        Kind kind;
        engine::Vector3 v;
        float w = 0;  // jump height or alpha
        float fTime = 0;
        float fDelay = 0;
        int tag = 0;
        EaseAct ease = EaseAct::none;
        onCompleteDele done;
    };
    int Begin(GameObject* g, Spec s);
    engine::Routine Run(GameObject* key, Spec s, std::shared_ptr<engine::RoutineId> self);
};
