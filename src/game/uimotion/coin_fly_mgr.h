// The coins that fly across a screen: ten per seat from its side to the middle for a stake, or up to
// the pool's size from one point to another for a reward. The pool is the object's children in order,
// anchored at the centre of this object (so their anchored and local positions agree).
//
//   CoinFlyMgr::Instance->SetCoin(1, [] {}, 0);                        // seat 1's stake
//   CoinFlyMgr::Instance->SetCoin2(panel, picture, [&] { ... }, 10);  // world positions
#pragma once

#include <functional>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "game/core/sound_out.h"
#include "game/uimotion/my_action.h"

class CoinFlyMgr : public engine::Single<CoinFlyMgr, MyAction> {
public:
    SoundOut* m_sound = nullptr;            // where its sounds go (given by its builder); none: silent
    static constexpr int kStakeCoins = 10;  // per seat
    static constexpr int kTintTag = 5;

    std::vector<engine::GameObject*> m_coins;
    engine::GameObject* m_left = nullptr;
    engine::GameObject* m_right = nullptr;
    engine::GameObject* m_center = nullptr;
    engine::GameObject* m_target = nullptr;
    engine::Vector3 m_targetPosition{};  // world position the reward coins fly to
    std::function<void()> m_callbackArrive;
    engine::Random* m_random = nullptr;  // the shared source when not set

    void Awake() override;
    // The count is not used: a stake is always ten coins.
    void SetCoin(int seat, std::function<void()> callback, int count);
    void SetCoin2(engine::Vector3 source, engine::Vector3 target, std::function<void()> callback, int count);
    void Hide();

private:
    engine::Routine Fly(int k, float delay, bool toCenter);
    void Scatter(engine::GameObject* coin, engine::Vector3 world, float radius);
    engine::Vector2 DiscPoint();
    std::vector<engine::RoutineId> m_flights;
};
