// The in-match menu on the right edge: exit, fine aim (the cue's sensitivity mode), camera flip, and in
// solo practice the ball-placement and "again" buttons; the room's name in online games.
#pragma once

#include "engine/core/event.h"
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
    engine::GameObject* m_Angle = nullptr;  // the elevation and push gauges beside the menu
    engine::GameObject* m_Push = nullptr;
    engine::GameObject* m_Room = nullptr;
    engine::Text* m_txtRoomName = nullptr;
    engine::GameObject* m_popupExit = nullptr;  // the exit confirmation; without it exit leaves at once

    // Tint the adjust / move button (red when on); the match controller clears both when a stroke starts.
    void OnGetSensitive(bool on);
    void OnStaticMove(bool on);
    // Raised by the move and again buttons, after the match controller's placement or replay.
    engine::Event<> onMove;
    engine::Event<> onAgain;

    void Start() override;
    void OnDestroy() override;

private:
    void Tint(engine::Button* b, bool on);
};
