// The chip counter of the menus: counts up or down to the player's new balance while its coin shakes.
//
//   MyInfo::current->SetChip(+500);
//   chips->SetCoin();      // counts from the old balance to the new one in 0.5 s
//   chips->Refresh();      // or shows the balance at once
#pragma once

#include <cstdint>

#include "engine/ui/text.h"
#include "game/core/sound_out.h"
#include "game/uimotion/shake_icon.h"

class ChipMgr : public engine::Component {
public:
    SoundOut* m_sound = nullptr;  // where its sounds go (given by its builder); none: silent
    engine::Text* m_txtCoin = nullptr;
    ShakeIcon* m_shake = nullptr;  // found among the children when not set
    int64_t m_iOldCoin = 0;        // balance last shown

    void Awake() override;
    void Start() override;
    void OnDisable() override { m_count = 0; }
    void Refresh();
    void SetCoin();

    // The player's chips (0 before an account is loaded).
    static int64_t Chips();

private:
    engine::Routine Count(int64_t from, int64_t target);
    void Show(int64_t v);
    engine::RoutineId m_count = 0;
};
