// The "share" action of the profile and results screens: copies the address of the player's page on
// the web (the server sends it with the account data) and says on the button that it did.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/input/clipboard.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class ShareLink : public engine::Component {
public:
    engine::Button* m_btn = nullptr;
    engine::Text* m_txt = nullptr;                                 // the button's caption
    bool (*m_copy)(const std::string&) = engine::CopyToClipboard;  // where the address goes

    void Awake() override;
    void OnDestroy() override;
    // Copies the address; false (and the caption says why) when there is none yet or no clipboard.
    bool Share();

private:
    engine::Subscription m_click{};
};
