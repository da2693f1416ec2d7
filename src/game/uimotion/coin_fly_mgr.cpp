/*
 * Sends pooled coins from a scattered start to a destination, with a routine per coin. SetCoin and
 * SetCoin2 choose the coins, place them at once and start Fly with a staggered delay; Fly then
 * pops a coin in, holds it, moves it and fades it out through the actions of MyAction. The
 * callback and the reward target are shared members read when a coin gets that far, so a new call
 * changes them for coins still in flight.
 */
#include "game/uimotion/coin_fly_mgr.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/uimotion/color_target.h"
#include "game/uimotion/ui_sound.h"

using namespace engine;

namespace {
// Where a world point lies in the coordinates the move action writes (the parent's space).
Vector3 ToLocal(GameObject* coin, Vector3 world) {
    Transform* parent = coin->transform().parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}
Vector3 WorldOf(GameObject* g) {
    return g ? g->transform().position() : Vector3{};
}
}  // namespace

void CoinFlyMgr::Awake() {
    if (m_coins.empty())
        for (Transform* c : transform().children()) m_coins.push_back(&c->gameObject());
    m_flights.assign(m_coins.size(), 0);
}

Vector2 CoinFlyMgr::DiscPoint() {
    Random& r = m_random ? *m_random : Random::Shared();
    // Uniform in the unit disc: radius from the square root of a uniform value.
    float a = r.Range(0.0f, 2 * Mathf::PI);
    // Without the square root, points would crowd at the centre: a value of 0.25 gives radius 0.5,
    // which encloses a quarter of the area.
    float d = std::sqrt(r.Value());
    return {d * std::cos(a), d * std::sin(a)};
}

void CoinFlyMgr::Scatter(GameObject* coin, Vector3 world, float radius) {
    Vector2 p = DiscPoint() * radius;
    Vector3 local = ToLocal(coin, world) + Vector3{p.x, p.y, 0};
    if (auto* rt = coin->GetComponent<RectTransform>())
        rt->SetAnchoredPosition3D(local);
    else
        coin->transform().SetLocalPosition(local);
}

void CoinFlyMgr::SetCoin(int seat, std::function<void()> callback, int /*count*/) {
    m_flights.resize(m_coins.size(), 0);
    m_callbackArrive = std::move(callback);
    Vector3 source = WorldOf(seat == 1 ? m_right : m_left);
    // Seat 0 uses coins 0 to 9 and seat 1 coins 10 to 19; a pool that is too small just sends
    // fewer.
    for (int k = kStakeCoins * seat; k < kStakeCoins * seat + kStakeCoins; ++k) {
        if (k < 0 || k >= static_cast<int>(m_coins.size())) continue;
        Scatter(m_coins[k], source, 100);
        StopRoutine(m_flights[k]);
        // The delay follows the pool index, so seat 1's first coin waits 0.5 s.
        m_flights[k] = StartRoutine(Fly(k, 0.05f * k, true));
    }
}

void CoinFlyMgr::SetCoin2(Vector3 source, Vector3 target, std::function<void()> callback, int count) {
    m_callbackArrive = std::move(callback);
    m_flights.resize(m_coins.size(), 0);
    count = std::min(count, static_cast<int>(m_coins.size()));
    m_targetPosition = target;
    if (count <= 0) return;
    for (int k = 0; k < count; ++k) {
        Scatter(m_coins[k], source, 120);
        StopRoutine(m_flights[k]);
        m_flights[k] = StartRoutine(Fly(k, 0.02f * k, false));
    }
}

Routine CoinFlyMgr::Fly(int k, float delay, bool toCenter) {
    co_await WaitSeconds(delay);
    GameObject* coin = m_coins[k];
    // A tint left from an earlier flight would darken the coin and deactivate it in mid-air.
    StopAction(kTintTag, coin);
    ColorTarget::Write(*coin, Color{1, 1, 1, 0}, false);
    coin->transform().SetLocalScale({0, 0, 0});
    coin->SetActive(true);
    FadeTo(coin, 1, 0.2f);
    ScaleTo(coin, 0.7f, 0.7f, 0.7f, 0.4f, 0, 0, EaseAct::EaseElasticInOut);
    PlayUiSound(m_sound, SNDUI::TICK, 0.3f, 0.1f);
    co_await WaitSeconds(0.5f);
    PlayUiSound(m_sound, SNDUI::EXP_GET, 0.3f, 0.1f);
    Vector3 to = ToLocal(coin, toCenter ? WorldOf(m_center) : m_targetPosition);
    MoveTo(
        coin, to.x, to.y, to.z, 0.2f, 0, 0, EaseAct::none, [this, k](float, int, GameObject* g, bool done) {
            if (!done || !g) return;
            // Coin 0 alone reports the arrival; seat 1's range starts at 10, so a stake from there
            // makes no call.
            if (k == 0 && m_callbackArrive) m_callbackArrive();
            TintTo(g, 0, 0, 0, 0, 0.2f, 0, kTintTag, EaseAct::none, [](float, int, GameObject* c, bool end) {
                if (end && c) c->SetActive(false);
            });
        });
    m_flights[k] = 0;
}

void CoinFlyMgr::Hide() {
    for (GameObject* c : m_coins) c->SetActive(false);
}
