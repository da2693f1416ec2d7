// The mission panel over the table: the stage number, its reward while the stage is still open, and one
// marker per try, opaque while the try is left.
#pragma once

#include <array>

#include "engine/core/game_object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class MissionUI : public engine::Component {
public:
    engine::Text* m_txtStage = nullptr;
    engine::GameObject* m_chipObj = nullptr;  // the reward group
    engine::Text* m_txtChip = nullptr;
    std::array<engine::Image*, 3> m_life{};
    engine::Text* m_txtDesc = nullptr;  // the stage's hint
    int m_iIndex = 0;                   // the stage shown

    void Start() override;
    // The stage being played as it stands now (after a start, a restart or a change of stage).
    void ResetUI();
    // A stroke spends a try of the stage shown.
    void Shot();

private:
    void ShowLife(int tries);
};
