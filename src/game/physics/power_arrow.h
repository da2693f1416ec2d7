// The arrows that scroll down the power slider while it is held.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/rect.h"

namespace engine {
class RectTransform;
}

class PowerArrow : public engine::Component {
public:
    static constexpr float kSpeed = 2;  // texture heights per second
    // The texture rectangle of the arrow picture: y scrolls while running.
    engine::Rect uvRect{0, 0, 1, 1};
    // The tiled arrow picture, moved within its masked track to show uvRect's scroll.
    engine::RectTransform* m_arrows = nullptr;
    float m_fTileHeight = 60;

    bool running() const { return m_bRun; }
    void SetRun(bool b);

    void Start() override;
    void Update() override;

private:
    void Apply();
    engine::Rect m_origin{0, 0, 1, 1};
    bool m_bRun = false;
};
