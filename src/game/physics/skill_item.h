// One skill on the selector: what it is called, the level it needs and its price; owned skills the
// player's level allows can be picked, the others answer with a balloon.
#pragma once

#include <array>
#include <string>

#include "engine/core/event.h"
#include "game/uimotion/my_action.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class SkillItem : public MyAction {
public:
    std::array<std::string, 2> m_sprBack{};  // 0 unavailable, 1 available
    engine::Image* m_imgBack = nullptr;
    engine::Image* m_imgIcon = nullptr;
    engine::Image* m_imgLock = nullptr;
    engine::Text* m_txtName = nullptr;
    engine::Text* m_txtLevel = nullptr;
    engine::Image* m_imgCoin = nullptr;
    engine::Text* m_txtCoin = nullptr;
    engine::GameObject* m_info = nullptr;  // the balloon
    engine::Text* m_txtinfo = nullptr;
    engine::Button* m_button = nullptr;
    int m_iLevel = 0;
    int m_iPrice = 0;
    bool m_bLock = true;
    bool m_bSelect = false;
    bool m_bPurchase = false;
    int m_iIndex = 0;

    // Reads the catalogue and the player record and shows the item accordingly.
    void Refresh();
    void OnClick(int iIndex);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription m_sub = 0;
    bool m_subscribed = false;
};
