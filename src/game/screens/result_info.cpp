/*
 * Paints a seat's result card. Winner and Loser each set the full look for their outcome, so a
 * card can change from one to the other, then remember the seat and let SetInfo fetch its name and
 * picture from the match panel. The tag is separate: InitTag hides it, ReMatch and Exit bring it
 * up.
 */
#include "game/screens/result_info.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"

void ResultInfo::Winner(int seat) {
    if (m_txtWin) {
        m_txtWin->text = global::GetValue("WINNER");
        m_txtWin->color = engine::Color::white();
    }
    if (m_shine) m_shine->SetActive(true);
    if (m_win) m_win->color = engine::Color::white();
    if (m_face) m_face->color = engine::Color::white();
    // Stored first, because SetInfo picks the panel by it.
    m_iIndex = seat;
    SetInfo();
}

void ResultInfo::Loser(int seat) {
    if (m_txtWin) {
        m_txtWin->text = global::GetValue("LOSER");
        m_txtWin->color = kLoserText;
    }
    if (m_win) m_win->color = kGrey;
    if (m_face) m_face->color = kGrey;
    if (m_shine) m_shine->SetActive(false);
    m_iIndex = seat;
    SetInfo();
}

void ResultInfo::SetInfo() {
    GameManager* gm = GameManager::Instance;
    PlayerInfo* p = gm ? gm->Panel(m_iIndex) : nullptr;
    // Without a match or a panel for the seat, the card keeps its earlier name and picture.
    if (!p) return;
    if (m_txtName) m_txtName->text = p->m_strName;
    if (m_face) m_face->sprite = "image/character/pic_" + std::to_string(p->m_iPic);
}

void ResultInfo::Tag(const char* key) {
    if (m_imgRematchBack) m_imgRematchBack->gameObject().SetActive(true);
    if (m_txtReMatch) m_txtReMatch->text = global::GetValue(key);
}

void ResultInfo::ReMatch() {
    Tag("APPLY");
}

void ResultInfo::Exit() {
    Tag("OUT");
    if (m_face) m_face->gameObject().SetActive(false);
}

void ResultInfo::InitTag() {
    if (m_imgRematchBack) m_imgRematchBack->gameObject().SetActive(false);
}
