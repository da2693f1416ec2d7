/*
 * Turns a click into a kept copy of the taped match and shows the outcome on the caption. The
 * button is enabled at each showing and disabled by a successful save, so a failed one can be
 * tried again.
 */
#include "game/replay/save_replay_button.h"

#include <spdlog/spdlog.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/replay/match_tape.h"

void SaveReplayButton::Awake() {
    if (m_btn) m_click = m_btn->onClick.Subscribe([this] { Save(); });
}

// Each results screen shown offers the save anew.
void SaveReplayButton::OnEnable() {
    if (m_txt) m_txt->text = global::GetValue("SAVE_REPLAY");
    if (m_btn) m_btn->SetInteractable(true);
}

void SaveReplayButton::OnDestroy() {
    if (m_btn) m_btn->onClick.Unsubscribe(m_click);
}

bool SaveReplayButton::Save() {
    std::string error;
    MatchTape* tape = MatchTape::Instance;
    // Kept apart from the save's result so that an empty path can mean two things: nothing was
    // taped, or the write failed. Only the second is logged as a warning.
    const bool any = tape && tape->Strokes() > 0;
    const std::filesystem::path file = any ? tape->SaveKept(error) : std::filesystem::path();
    if (!file.empty()) {
        m_file = file.string();
        spdlog::info("replay saved: {}", m_file);
        if (m_btn) m_btn->SetInteractable(false);  // once per showing
    } else if (any) {
        spdlog::warn("replay not saved: {}", error);
    }
    if (m_txt)
        m_txt->text = global::GetValue(!any           ? "REPLAY_NOTHING"
                                       : file.empty() ? "REPLAY_SAVE_FAILED"
                                                      : "REPLAY_SAVED");
    return !file.empty();
}
