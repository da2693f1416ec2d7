/*
 * Shows short-lived captions over the table: ShowText takes a hidden label from a pool, sets its
 * words, place and rotation, then starts a Run coroutine that animates it frame by frame and hides
 * it again. A label's active flag is the only record of whether it is in use, so Awake hides the
 * pool before the first caption. The camera is read as a caption starts; turning it later does not
 * turn a caption already in flight.
 */
#include "game/match/table_captions.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/text_mesh.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/rules.h"

using engine::Vector3;

namespace {

// Labels are searched in pool order and nothing is reserved here: the caller must activate the
// label before the next search, or the same one is handed out twice. Null slots are skipped.
engine::TextMesh* FreeLabel(const std::vector<engine::TextMesh*>& pool) {
    for (engine::TextMesh* t : pool)
        if (t && !t->gameObject().activeSelf()) return t;
    return nullptr;
}

std::string Fill(std::string text, const std::string& a0, const std::string& a1 = {}) {
    return referee::Format(std::move(text), {a0, a1});
}

float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

engine::Transform* Camera() {
    GameManager* gm = GameManager::Instance;
    return gm ? gm->m_mainCamera : nullptr;
}

// The world labels know colours but no spacing tags.
std::string WorldText(std::string s) {
    for (const char* tag : {"</mspace>"})
        for (auto at = s.find(tag); at != std::string::npos; at = s.find(tag))
            s.erase(at, std::string(tag).size());
    // Cuts from "<mspace" through the next '>', so "<mspace=0.5em><size=5>" becomes "<size=5>"; a
    // tag that never closes takes the rest of the string with it.
    for (auto at = s.find("<mspace"); at != std::string::npos; at = s.find("<mspace")) {
        const auto end = s.find('>', at);
        s.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return s;
}

bool Flipped() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->IsCameraFlipped();
}

// Labels read towards the camera: they take its rotation.
void FaceCamera(engine::Transform& t, bool turnAround) {
    engine::Transform* cam = Camera();
    engine::Quaternion q = cam ? cam->rotation() : engine::Quaternion::Euler(90, 0, 0);
    if (turnAround) q = q * engine::Quaternion::Euler(0, 0, 180);
    t.SetRotation(q);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TextCusion

void TextCusion::Awake() {
    for (engine::TextMesh* t : m_pool)
        if (t) t->gameObject().SetActive(false);
}

std::string TextCusion::Text(int iNum) {
    const std::string cushion = global::GetValue("CUSHION");
    // The two result codes are tested first, since the last line would print them as a cushion
    // count.
    if (iNum == CaptionCode::kSuccess)
        return Fill("<mspace=0.5em><size=5><color=#D89439>{0}</color></size></mspace>",
                    global::GetValue("GAME_SUCCESS"));
    if (iNum == CaptionCode::kFailure)
        return Fill("<size=5><color=red>{0}</color></size>", global::GetValue("FAIL"));
    if (iNum == 1 || iNum == 2)
        return Fill("<size=10><color=orange>{0}</color></size>{1}", std::to_string(iNum), cushion);
    if (iNum == 3) return Fill("<size=11><color=red>{0}</color></size>{1}", "3", cushion);
    return Fill("<size=10><color=#747474>{0}</color></size>{1}", std::to_string(iNum), cushion);
}

Vector3 TextCusion::Place(int iNum, Vector3 pos, int iType, bool flipped) {
    // Height depends on the count alone: 1 gives 2.38 and 3 gives 2.58, so successive captions
    // stack upwards. pos.y is not used.
    Vector3 at{pos.x, static_cast<float>(iNum) * 0.1f + 2.28f, pos.z};
    // A long-cushion count sits off the rail, on the side the camera sees.
    if (iType == 1 && iNum >= 1 && iNum <= 19) {
        // With z at 4.9 the label starts at 5.1, or at 5.5 when flipped; at -4.9 it starts at
        // -5.4, or at -5.0 when flipped.
        if (pos.z > 0)
            at.z += flipped ? 0.6f : 0.2f;
        else
            at.z += flipped ? -0.1f : -0.5f;
    }
    return at;
}

bool TextCusion::Reversed(Vector3 pos, int iType, bool flipped) {
    return iType == 1 && ((pos.z < 0 && !flipped) || (pos.z >= 0 && flipped));
}

void TextCusion::ShowText(int iNum, Vector3 pos, int iType) {
    engine::TextMesh* t = FreeLabel(m_pool);
    if (!t) return;
    const bool flipped = Flipped();
    t->text = WorldText(Text(iNum));
    // Run left the label at zero alpha after its last use.
    t->color.a = 1;
    t->gameObject().SetActive(true);
    const Vector3 at = Place(iNum, pos, iType, flipped);
    t->transform().SetPosition(at);
    FaceCamera(t->transform(), false);
    // Higher captions stand nearer the camera: they are shrunk to look as large as the low ones.
    if (engine::Transform* cam = Camera(); cam && cam->position().y > at.y + 1) {
        // k is 1 at height 2.4 and falls as the caption stands higher: with the camera at 30 and
        // the caption at 12.28, 17.72 / 27.6 gives about 0.64.
        const float k = (cam->position().y - at.y) / (cam->position().y - 2.4f);
        t->transform().SetLocalScale({k, k, k});
    }
    // Success and failure captions stay where they were put, so the direction chosen below has no
    // effect on them.
    const float rise = iNum >= CaptionCode::kSuccess ? 0 : 0.3f;
    engine::Transform* cam = Camera();
    Vector3 up = cam ? cam->up() : Vector3{0, 0, 1};
    if (Reversed(pos, iType, flipped)) up = up * -1.0f;
    // Run takes its starting point from the transform, so the position has to be set before this
    // call.
    StartRoutine(Run(t, up * rise));
}

engine::Routine TextCusion::Run(engine::TextMesh* t, Vector3 rise) {
    const Vector3 from = t->transform().position();
    for (float e = 0; e < 0.3f;) {
        co_await engine::NextFrame();
        e += engine::Time::deltaTime();
        // SmoothStep clamps its input, so a long frame cannot overshoot. At 0.15 s the label has
        // covered half the rise.
        t->transform().SetPosition(from + rise * SmoothStep(e / 0.3f));
    }
    for (float e = 0; e < 0.5f;) {
        co_await engine::NextFrame();
        e += engine::Time::deltaTime();
        t->color.a = 1 - std::min(1.0f, e / 0.5f);
    }
    // Hiding the label is what returns it to the pool, about 0.8 s after it was shown.
    t->gameObject().SetActive(false);
}

// ---------------------------------------------------------------------------------------------------------
// TextGameMsg

void TextGameMsg::Awake() {
    for (engine::TextMesh* t : m_pool)
        if (t) t->gameObject().SetActive(false);
}

std::string TextGameMsg::Key(int iNum) {
    switch (iNum) {
        case GameMsgCode::kWow:
            return "WOW";
        case GameMsgCode::kMiss:
            return "MISS";
        case GameMsgCode::kHit:
            return "HIT";
        case GameMsgCode::kFail2:
            return "FAIL2";
        case GameMsgCode::kShot:
            return "SHOT";
        default:
            return {};
    }
}

void TextGameMsg::ShowText(int iNum, Vector3 pos) {
    engine::TextMesh* t = FreeLabel(m_pool);
    const std::string key = Key(iNum);
    if (!t || key.empty()) return;
    t->text = global::GetValue(key);
    t->color.a = 0;
    t->gameObject().SetActive(true);
    t->transform().SetPosition({pos.x, 1.5f, pos.z});
    engine::Transform* cam = Camera();
    const Vector3 up = cam ? cam->up() : Vector3{0, 0, 1};
    FaceCamera(t->transform(), up.z <= 0 && cam);
    t->transform().SetLocalScale({0, 0, 0});
    StartRoutine(Run(t, up));
}

// Pops in, climbs up the view, and is gone after 0.7 s.
engine::Routine TextGameMsg::Run(engine::TextMesh* t, Vector3 up) {
    const Vector3 from = t->transform().position();
    // Read once, so a changed m_fScale applies from the next message on.
    const float s = m_fScale;
    for (float e = 0; e < 0.7f;) {
        co_await engine::NextFrame();
        e += engine::Time::deltaTime();
        const float in = std::min(1.0f, e / 0.2f);
        // At 0.65 s in is 1 and out is 0.5, so the label is at half its full size; the climb of
        // 1.5 already ended at 0.6 s.
        const float out = e > 0.6f ? std::max(0.0f, 1 - (e - 0.6f) / 0.1f) : 1.0f;
        const float k = s * in * out;
        t->transform().SetLocalScale({k, k, k});
        t->color.a = in;
        t->transform().SetPosition(from + up * (1.5f * std::min(1.0f, e / 0.6f)));
    }
    t->gameObject().SetActive(false);
}
