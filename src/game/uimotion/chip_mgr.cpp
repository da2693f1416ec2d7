/*
 * Shows the player's balance in a label, either at once through Refresh or as a running count
 * through SetCoin. Both remember the balance as the last shown and stop a running count first, so
 * one routine writes the label at a time.
 */
#include "game/uimotion/chip_mgr.h"

#include <cstdlib>

#include "engine/core/time.h"
#include "game/player/my_info.h"
#include "game/uimotion/number_text.h"
#include "game/uimotion/ui_sound.h"

using namespace engine;

int64_t ChipMgr::Chips() {
    return MyInfo::current ? MyInfo::current->GetChip() : 0;
}

void ChipMgr::Awake() {
    if (!m_shake) m_shake = gameObject().GetComponentInChildren<ShakeIcon>(true);
}

void ChipMgr::Start() {
    Refresh();
}

void ChipMgr::Show(int64_t v) {
    if (m_txtCoin) m_txtCoin->text = numtext::Grouped(v);
}

void ChipMgr::Refresh() {
    StopRoutine(m_count);
    m_count = 0;
    m_iOldCoin = Chips();
    Show(m_iOldCoin);
}

void ChipMgr::SetCoin() {
    int64_t target = Chips();
    if (target == m_iOldCoin || !isActiveAndEnabled()) return;
    if (m_shake) m_shake->Shake(0, 3, 0);
    int64_t from = m_iOldCoin;
    // The new balance is stored before the count ends, so a repeated call with the same balance
    // leaves the count running.
    m_iOldCoin = target;
    StopRoutine(m_count);
    m_count = StartRoutine(Count(from, target));
}

// Halfway from 5,000 to 3,500, at 0.25 s, the label shows 4,250.
Routine ChipMgr::Count(int64_t from, int64_t target) {
    float elapsed = 0, span = 0.5f;
    for (;;) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        // A late frame stretches the span to the elapsed time, so the ratio ends at 1 and cannot
        // overshoot.
        if (elapsed > span) span = elapsed;
        auto shown = static_cast<int64_t>(static_cast<double>(from) +
                                          static_cast<double>(target - from) * elapsed / span);
        Show(shown);
        if (m_shake) m_shake->Shake(0, 3, 0);
        PlayUiSound(m_sound, SNDUI::COIN_ROLL, 0.3f, 0.05f);
        if (std::llabs(target - shown) <= 1) break;
    }
    Show(target);
    m_count = 0;
}
