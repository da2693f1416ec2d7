/*
 * Rebuilds the exit question on each enable, so the multiplayer line follows the game mode of that
 * moment and is left out during waiting practice.
 */
#include "game/localization/popup_exit.h"

#include "game/core/global.h"

std::string PopupExit::Message() {
    std::string text = global::GetValue("EXIT_QUESTION");
    if (global::gameMode.iMenu == MenuMode::Multi && !global::gameMode.bWaitingPractice)
        text += "\n\n" + global::GetValue("EXIT_QUESTION_MULTI");
    return text;
}

void PopupExit::OnEnable() {
    if (m_txt) m_txt->text = Message();
}
