// A seat's networked player object ("prefab/MultiPlayer"), made by that seat's device and copied to the
// other: it carries who sits there (seven creation values), fills the seat's panel and cue on both
// devices, and on its owner's device runs the ready hand-shake that starts the match and charges the
// owner's stake.
#pragma once

#include <string>

#include "engine/core/singleton.h"

namespace engine::net {
class NetworkView;
}

class MultiPlayer : public engine::Component {
public:
    static constexpr float kReadyDelay = 0.5f;

    int m_iIndex = 0;
    std::string m_strName;
    int m_iPic = 0;
    int m_iCue = 0;
    int m_iLevel = 1;
    std::string m_strFlag;
    int m_idx = 0;
    bool m_bBetChip = false;

    // The prefab, registered once per process.
    static void RegisterPrefab();

    int GetOwner() const;
    void OnBetChipAni(int seat);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine ReadyPlayer();
    engine::net::NetworkView* m_view = nullptr;
};
