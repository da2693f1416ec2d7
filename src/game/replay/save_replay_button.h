// "save replay" on a results screen: keeps the match being shown among the saved replays, and says on
// its caption whether that worked.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class SaveReplayButton : public engine::Component {
public:
    engine::Button* m_btn = nullptr;
    engine::Text* m_txt = nullptr;  // the button's caption

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // True when the file was written; the caption says which.
    bool Save();
    const std::string& LastFile() const { return m_file; }

private:
    engine::Subscription m_click{};
    std::string m_file;
};
