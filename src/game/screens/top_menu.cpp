/*
 * Opens one side page at a time from the top bar's buttons and shows the player's rank.
 * m_iOpenIndex remembers the open page, with -1 for none, and decides whether a press opens a page
 * or closes it.
 */
#include "game/screens/top_menu.h"

#include <algorithm>

#include "game/player/my_info.h"
#include "game/screens/menu_mgr.h"
#include "game/uimotion/number_text.h"
#include "game/uimotion/pop_roll_mgr.h"

void TopMenu::Start() {
    for (size_t i = 0; i < m_btnObj.size(); ++i)
        if (m_btnObj[i])
            m_subs.push_back(
                m_btnObj[i]->onClick.Subscribe([this, i] { OnClickTopMenu(static_cast<int>(i)); }));
    RefreshRank();
}

void TopMenu::OnClickTopMenu(int i) {
    if (PopRollMgr::Instance) PopRollMgr::Instance->CheckShow();
    for (engine::GameObject* page : m_objMenu)
        if (page) page->SetActive(false);
    // The name button opens the same page as the profile button.
    if (i == 4) i = 1;
    if (i < 0 || i >= static_cast<int>(m_objMenu.size())) return;
    // The pages are already hidden here, so a second press only resets the index. Button 4 after
    // button 1 also counts as a second press, since both mean page 1.
    if (m_iOpenIndex == i) {
        m_iOpenIndex = -1;
        if (MenuMgr::Instance) MenuMgr::Instance->CheckBack();
        return;
    }
    if (m_objMenu[static_cast<size_t>(i)]) m_objMenu[static_cast<size_t>(i)]->SetActive(true);
    m_iOpenIndex = i;
    if (MenuMgr::Instance) MenuMgr::Instance->ShowBackBtn(true);
}

void TopMenu::RefreshRank() {
    if (!m_txtRank) return;
    const int rank = MyInfo::current ? MyInfo::current->record[0].iRank : 0;
    // A rank of 0 or below, or no player, leaves the text empty.
    m_txtRank->text = rank > 0 ? numtext::Grouped(rank) : "";
}
