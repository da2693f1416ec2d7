/*
 * Animates an object's position, rotation, scale or colour over time, with one routine per action.
 * The starters pack their arguments into a Spec, Begin starts Run and registers its routine under
 * the object and tag, and StopAction finds it there. Run waits out the delay, reads the start
 * values, then writes start plus change times the eased progress frame by frame until the time is
 * up or the object no longer qualifies. The registry is static and shared by the MyAction
 * instances, so an action removes its own entry when it ends.
 */
#include "game/uimotion/my_action.h"

#include <cmath>
#include <memory>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/uimotion/color_target.h"

using namespace engine;

// Tag 0 asks for a fresh tag, taken by counting down so that automatic tags stay apart from the
// positive ones callers choose. After -1000001 the counter restarts and gives -1 next.
int MyAction::CheckTag(int iTag) {
    if (iTag != 0) return iTag;
    int v = --m_iCount;
    if (v <= -1000001) m_iCount = 0;
    return v;
}

// A second action with the same object and tag takes over the entry without stopping the first
// routine; a caller that wants to replace a running one calls StopAction first, as the coin flight
// does.
void MyAction::AddDic(GameObject* g, int iTag, RoutineId r) {
    m_gameObject[g][iTag] = r;
}

void MyAction::RemoveKey(GameObject* g, int iTag, RoutineId r) {
    auto it = m_gameObject.find(g);
    if (it == m_gameObject.end()) return;
    auto t = it->second.find(iTag);
    if (t == it->second.end()) return;
    // A later action with the same tag took the registration over: leave it reachable.
    if (r != 0 && t->second != r) return;
    it->second.erase(t);
    if (it->second.empty()) m_gameObject.erase(it);
}

// Ends the action where it stands: the object keeps its half-way values and no completion call is
// made from here.
void MyAction::StopAction(int iTag, GameObject* g) {
    auto it = m_gameObject.find(g);
    if (it == m_gameObject.end()) return;
    auto t = it->second.find(iTag);
    if (t == it->second.end()) return;
    RoutineScheduler::Stop(t->second);
    it->second.erase(t);
    if (it->second.empty()) m_gameObject.erase(it);
}

void MyAction::StopAllAction() {
    m_gameObject.clear();
}
void MyAction::OnlyClear() {
    m_gameObject.clear();
}

// Four arcs of one parabola, each reaching 1 where it ends, with low points of 0.75, 0.9375 and
// 0.984375 between them. For 0.5 the second arc gives 7.5625 times 0.045455 squared plus 0.75,
// about 0.766.
float MyAction::bounceTime(float x) {
    if (x < 0.36363637f) return 7.5625f * x * x;
    if (x < 0.72727275f) {
        x -= 0.54545456f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909094f) {
        x -= 0.8181818f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.95454544f;
    return 7.5625f * x * x + 0.984375f;
}

float MyAction::EaseAction(float curTime, float fTime, int iType) const {
    // The tiny lower bound keeps a duration of 0 from dividing by zero; time past the end counts
    // as 1, so the last step lands on the curve's end.
    float t = Mathf::Clamp01(curTime / std::max(fTime, 1.1920929e-7f));
    const float r = m_fRate;
    const float u = 2 * t;
    const float twoPi = 2 * Mathf::PI;
    switch (static_cast<EaseAct>(iType)) {
        case EaseAct::EaseSineOut:
            return static_cast<float>(std::sin(t * kHalfPi));
        case EaseAct::EaseSineIn:
            return static_cast<float>(1 - std::cos(t * kHalfPi));
        case EaseAct::EaseSineInOut:
            return -0.5f * (std::cos(Mathf::PI * t) - 1);
        case EaseAct::EaseIn:
            return std::pow(t, r);
        case EaseAct::EaseOut:
            return std::pow(t, 1 / r);
        case EaseAct::EaseInOut:
            return u < 1 ? 0.5f * std::pow(u, r) : 1 - 0.5f * std::pow(2 - u, r);
        case EaseAct::EaseExponentialIn:
            return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f;
        case EaseAct::EaseExponentialOut:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case EaseAct::EaseExponentialInOut:
            return u < 1 ? 0.5f * std::pow(2.0f, 10 * (u - 1)) : 0.5f * (2 - std::pow(2.0f, -10 * (u - 1)));
        case EaseAct::EaseElasticIn: {
            // At t = 0 the formula can leave a remainder of up to 0.001, which would nudge the
            // object before it moves.
            if (t == 0 || t == 1) return t;
            float P = m_fPeriod, s = P / 4;
            return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - s) * twoPi / P);
        }
        case EaseAct::EaseElasticOut: {
            if (t == 0 || t == 1) return t;
            float P = m_fPeriod, s = P / 4;
            return std::pow(2.0f, -10 * t) * std::sin((t - s) * twoPi / P) + 1;
        }
        case EaseAct::EaseElasticInOut: {
            if (t == 0 || t == 1) return t;
            float P = m_fPeriod == 0 ? 0.45f : m_fPeriod;
            float s = P / 4;
            // v runs from -1 to 1. The shift of a quarter period makes the sine -1 at v = 0, so
            // both halves give 0.5 there and join.
            float v = u - 1;
            if (v < 0) return -0.5f * std::pow(2.0f, 10 * v) * std::sin((v - s) * twoPi / P);
            return 0.5f * std::pow(2.0f, -10 * v) * std::sin((v - s) * twoPi / P) + 1;
        }
        case EaseAct::EaseBounce:
        case EaseAct::EaseBounceOut:
            return bounceTime(t);
        case EaseAct::EaseBounceIn:
            return 1 - bounceTime(1 - t);
        case EaseAct::EaseBounceInOut:
            return t < 0.5f ? 0.5f * (1 - bounceTime(1 - u)) : 0.5f * bounceTime(u - 1) + 0.5f;
        case EaseAct::EaseBackIn:
            return t * t * (2.70158f * t - 1.70158f);
        case EaseAct::EaseBackOut: {
            float a = t - 1;
            return a * a * (2.70158f * a + 1.70158f) + 1;
        }
        case EaseAct::EaseBackInOut: {
            if (u < 1) return 0.5f * u * u * (3.5949094f * u - 2.5949094f);
            float w = u - 2;
            return 0.5f * w * w * (3.5949094f * w + 2.5949094f) + 1;
        }
        case EaseAct::none:
        default:
            return t;
    }
}

// ---- starting actions ----

int MyAction::Begin(GameObject* g, Spec s) {
    s.tag = CheckTag(s.tag);
    // Run needs its own id to remove its entry at the end, but the id is known only after
    // StartRoutine returns; the shared slot carries it over.
    auto self = std::make_shared<RoutineId>(0);
    RoutineId id = StartRoutine(Run(g, s, self));
    if (id == 0) return 0;
    *self = id;
    // The routine's first step is always a wait, so it is still running here.
    if (RoutineScheduler::IsRunning(id)) AddDic(g, s.tag, id);
    return s.tag;
}

int MyAction::MoveTo(GameObject* g, float x, float y, float z, float fTime, float fDelay, int iTag, EaseAct e,
                     onCompleteDele f) {
    // A null object ends here without a callback. The starters without this check pass it on to
    // Run, which reports completion with a null object.
    if (!g) return 0;
    return Begin(g, {Kind::MoveTo, {x, y, z}, 0, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::MoveBy(GameObject* g, float x, float y, float z, float fTime, float fDelay, int iTag, EaseAct e,
                     onCompleteDele f) {
    if (!g) return 0;
    return Begin(g, {Kind::MoveBy, {x, y, z}, 0, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::JumpTo(GameObject* g, float x, float y, float z, float h, float fTime, float fDelay, int iTag,
                     EaseAct e, onCompleteDele f) {
    // The target becomes an offset at the time of the call, before the delay: from x = 10 to x =
    // 30 is stored as 20, even if the object moves in the meantime.
    Vector3 from = g ? g->transform().localPosition() : Vector3{};
    return JumpBy(g, x - from.x, y - from.y, z - from.z, h, fTime, fDelay, iTag, e, std::move(f));
}

int MyAction::JumpBy(GameObject* g, float x, float y, float z, float h, float fTime, float fDelay, int iTag,
                     EaseAct e, onCompleteDele f) {
    return Begin(g, {Kind::JumpBy, {x, y, z}, h, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::RotateTo(GameObject* g, float x, float y, float z, float fTime, float fDelay, int iTag,
                       EaseAct e, onCompleteDele f) {
    return Begin(g, {Kind::RotateTo, {x, y, z}, 0, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::RotateBy(GameObject* g, float x, float y, float z, float fTime, float fDelay, int iTag,
                       EaseAct e, onCompleteDele f) {
    return Begin(g, {Kind::RotateBy, {x, y, z}, 0, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::ScaleTo(GameObject* g, float x, float y, float z, float fTime, float fDelay, int iTag,
                      EaseAct e, onCompleteDele f) {
    return Begin(g, {Kind::ScaleTo, {x, y, z}, 0, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::ScaleBy(GameObject* g, float x, float y, float z, float fTime, float fDelay, int iTag,
                      EaseAct e, onCompleteDele f) {
    return Begin(g, {Kind::ScaleBy, {x, y, z}, 0, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::TintTo(GameObject* g, float r, float gr, float b, float a, float fTime, float fDelay, int iTag,
                     EaseAct e, onCompleteDele f) {
    // Red, green and blue travel in the vector and alpha in the extra number, which holds the
    // height for jumps and the opacity for fades.
    return Begin(g, {Kind::TintTo, {r, gr, b}, a, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::TintBy(GameObject* g, float r, float gr, float b, float a, float fTime, float fDelay, int iTag,
                     EaseAct e, onCompleteDele f) {
    return Begin(g, {Kind::TintBy, {r, gr, b}, a, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::FadeTo(GameObject* g, float opacity, float fTime, float fDelay, int iTag, EaseAct e,
                     onCompleteDele f) {
    return Begin(g, {Kind::FadeTo, {}, opacity, fTime, fDelay, iTag, e, std::move(f)});
}

int MyAction::FadeBy(GameObject* g, float opacity, float fTime, float fDelay, int iTag, EaseAct e,
                     onCompleteDele f) {
    return Begin(g, {Kind::FadeBy, {}, opacity, fTime, fDelay, iTag, e, std::move(f)});
}

// ---- the life of one action ----

Routine MyAction::Run(GameObject* key, Spec s, std::shared_ptr<RoutineId> self) {
    // The object may be destroyed during the wait or between frames, so it is fetched through the
    // reference; key serves only to find the registry entry.
    Ref<GameObject> ref = key;
    co_await WaitSeconds(s.fDelay);

    const bool moveKind = s.kind == Kind::MoveTo || s.kind == Kind::MoveBy;
    // Relies on the enum's order: TintTo and the kinds after it must be the colour actions.
    const bool colourKind = s.kind >= Kind::TintTo;
    const bool fadeTo = s.kind == Kind::FadeTo;
    auto missing = [&]() {
        GameObject* g = ref.Get();
        if (!g) return true;
        // Moves end on an inactive object; jumps, turns, scales and colour changes go on.
        if (moveKind && !g->activeInHierarchy()) return true;
        if (colourKind && !ColorTarget::Has(*g, fadeTo)) return true;
        return false;
    };
    auto finish = [&]() {
        // An action cut short reports 1 and true as well, so a callback must cope with a null
        // object and a target not reached. It runs before the entry goes, and an action it starts
        // under the same tag keeps its own entry.
        if (s.done) s.done(1, s.tag, ref.Get(), true);
        RemoveKey(key, s.tag, *self);
    };

    if (missing()) {
        finish();
        co_return;
    }

    GameObject* g = ref.Get();
    Transform& tr = g->transform();
    auto* rect = g->GetComponent<RectTransform>();
    Vector3 start, change, lastWritten;
    Color startColor, colorChange;
    // Start values are read after the delay, so a delayed action continues from where earlier ones
    // left the object.
    switch (s.kind) {
        case Kind::MoveTo:
            start = rect ? rect->anchoredPosition3D() : tr.localPosition();
            change = s.v - start;
            break;
        case Kind::MoveBy:
        case Kind::JumpBy:
            start = lastWritten = tr.localPosition();
            change = s.v;
            break;
        case Kind::RotateTo: {
            Vector3 cur = tr.localEulerAngles();
            for (int i = 0; i < 3; ++i) {
                start[i] = std::fmod(cur[i], 360.0f);
                // Turns the short way: from 350 to 10 the difference of -340 becomes 20, and the
                // angle runs to 370.
                float d = s.v[i] - start[i];
                if (d > 180)
                    d -= 360;
                else if (d < -180)
                    d += 360;
                change[i] = d;
            }
            break;
        }
        case Kind::RotateBy:
            start = tr.localEulerAngles();
            change = s.v;
            break;
        case Kind::ScaleTo:
            start = tr.localScale();
            change = s.v - start;
            break;
        case Kind::ScaleBy:
            start = tr.localScale();
            // The change is added, not multiplied: scale 1 by 0.5 ends at 1.5.
            change = s.v;
            break;
        case Kind::TintTo:
            startColor = ColorTarget::Read(*g, false);
            colorChange = Color{s.v.x, s.v.y, s.v.z, s.w} - startColor;
            break;
        case Kind::TintBy:
            startColor = ColorTarget::Read(*g, false);
            colorChange = Color{s.v.x, s.v.y, s.v.z, s.w};
            break;
        case Kind::FadeTo:
            startColor = ColorTarget::Read(*g, true);
            colorChange = Color{0, 0, 0, s.w - startColor.a};
            break;
        case Kind::FadeBy:
            startColor = ColorTarget::Read(*g, false);
            colorChange = Color{0, 0, 0, s.w};
            break;
    }
    if (s.done) s.done(0, s.tag, g, false);

    float elapsed = 0;
    for (;;) {
        if (missing()) {
            finish();
            co_return;
        }
        g = ref.Get();
        Transform& t = g->transform();
        elapsed += Time::deltaTime();
        float p = EaseAction(elapsed, s.fTime, s.ease);
        switch (s.kind) {
            case Kind::MoveTo:
                if (auto* rt = g->GetComponent<RectTransform>())
                    rt->SetAnchoredPosition3D(start + change * p);
                else
                    t.SetLocalPosition(start + change * p);
                break;
            case Kind::MoveBy:
            case Kind::JumpBy: {
                // Keep what others moved meanwhile.
                start += t.localPosition() - lastWritten;
                Vector3 w = start + change * p;
                if (s.kind == Kind::JumpBy) {
                    // The height is an arc over the progress: 4 * w * 0.25 = w at p = 0.5, and 0
                    // at p = 1, where the remainder is 0.
                    float f = std::fmod(p, 1.0f);
                    w.y += 4 * s.w * f * (1 - f);
                }
                t.SetLocalPosition(w);
                lastWritten = w;
                break;
            }
            case Kind::RotateTo:
            case Kind::RotateBy:
                t.SetLocalEulerAngles(start + change * p);
                break;
            case Kind::ScaleTo:
            case Kind::ScaleBy:
                t.SetLocalScale(start + change * p);
                break;
            case Kind::TintTo:
            case Kind::TintBy:
                ColorTarget::Write(*g, startColor + colorChange * p, false);
                break;
            case Kind::FadeTo:
            case Kind::FadeBy:
                ColorTarget::WriteAlpha(*g, startColor.a + colorChange.a * p, fadeTo);
                break;
        }
        // Tested after the write, so the last value is in place before finish reports; a duration
        // of 0 takes a single step.
        if (elapsed >= s.fTime) break;
        // The callback gets the eased progress, which can leave the range 0 to 1 with the back and
        // elastic curves.
        if (s.done) s.done(p, s.tag, g, false);
        co_await NextFrame();
    }
    finish();
}
