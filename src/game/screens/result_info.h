// A seat's card on the results screen: winner or loser, the seat's name and picture, and the tag over
// the card ("APPLY" for a rematch request, "OUT" when the player left).
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class ResultInfo : public engine::Component {
public:
    static constexpr engine::Color kLoserText{0.5372549f, 0.5372549f, 0.5372549f, 1};
    static constexpr engine::Color kGrey{0.45f, 0.45f, 0.45f, 1};  // the greyed-out look

    engine::Text* m_txtWin = nullptr;
    engine::GameObject* m_shine = nullptr;
    engine::Image* m_face = nullptr;
    engine::Text* m_txtName = nullptr;
    engine::Image* m_win = nullptr;
    int m_iIndex = 0;
    engine::Image* m_imgRematchBack = nullptr;
    engine::Text* m_txtReMatch = nullptr;

    void Winner(int seat);
    void Loser(int seat);
    void ReMatch();
    void Exit();
    void InitTag();
    void SetInfo();

private:
    void Tag(const char* key);
};
