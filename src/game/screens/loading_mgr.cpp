/*
 * Picks a random tip and fades its localized text in beside the balloon.
 */
#include "game/screens/loading_mgr.h"

#include <string>

#include "engine/core/random.h"
#include "game/core/global.h"
#include "game/match/rules.h"

void LoadingMgr::LoadingStart() {
    // The upper bound is exclusive, hence kTips + 1 for 1..13.
    m_iTip = engine::Random::Shared().Range(1, kTips + 1);
    if (m_balloon) m_balloon->SetActive(true);
    if (!m_txt) return;
    m_txt->text = global::GetValue(referee::Format("TUTORIAL_{0}", {std::to_string(m_iTip)}));
    m_txt->color.a = 0;
    FadeTo(&m_txt->gameObject(), 1, 0.2f, 0.2f);
}
