// The in-match menu on the right edge: exit, fine aim (the cue's sensitivity mode), camera flip, and in
// solo practice the ball-placement and "again" buttons; the room's name in online games.
#pragma once

#include <functional>

#include "engine/core/singleton.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class GameRightMenu : public engine::Single<GameRightMenu> {
public:
    engine::Button* m_btnExit = nullptr;
    engine::Button* m_btnAdjust = nullptr;
    engine::Button* m_btnRotation = nullptr;
    engine::Button* m_btnMove = nullptr;
    engine::Button* m_btnAgain = nullptr;
    engine::GameObject* m_Room = nullptr;
    engine::Text* m_txtRoomName = nullptr;
    engine::GameObject* m_popupExit = nullptr;  // the exit confirmation; without it exit leaves at once

    // Installed while the menu exists: tint the adjust / move button (red when on).
    static inline std::function<void(bool)> OnGetSensitive;
    static inline std::function<void(bool)> OnStaticMove;
    // What the move and again buttons do (ball placement and replay are the table's).
    static inline std::function<void()> onMove;
    static inline std::function<void()> onAgain;

    void Start() override;
    void OnDestroy() override;

private:
    void Tint(engine::Button* b, bool on);
};
