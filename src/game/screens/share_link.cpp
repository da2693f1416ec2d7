/*
 * Connects a button to Share, which copies the player's page address and writes the outcome into
 * the caption.
 */
#include "game/screens/share_link.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/player/my_info.h"

void ShareLink::Awake() {
    if (m_btn) m_click = m_btn->onClick.Subscribe([this] { Share(); });
}

void ShareLink::OnDestroy() {
    if (m_btn) m_btn->onClick.Unsubscribe(m_click);
}

bool ShareLink::Share() {
    const std::string url = MyInfo::current ? MyInfo::current->Info.strPageUrl : std::string();
    // Evaluation stops at the first failure, so m_copy is neither called with an empty address nor
    // called when null.
    const bool copied = !url.empty() && m_copy && m_copy(url);
    if (m_txt) m_txt->text = global::GetValue(copied ? "SHARE_COPIED" : "SHARE_FAILED");
    return copied;
}
