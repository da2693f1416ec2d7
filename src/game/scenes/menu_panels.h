// The builders of the main menu's panels, used by the Menu scene (menu_scene.cpp).
#pragma once

#include "engine/core/game_object.h"

class MenuMgr;

namespace menupanels {

// The three top-choice cards (m_menu[0]) and their motion.
void BuildMainCards(MenuMgr& menu, engine::Transform* panel, engine::GameObject* actions);
// The online rule choice (m_menu[1]) and the room levels (m_menu[2]).
void BuildOnline(MenuMgr& menu, engine::Transform* panel, engine::GameObject* actions);
// The practice choice (m_menu[3]).
void BuildPractice(MenuMgr& menu, engine::Transform* panel, engine::GameObject* actions);
// The mission list (m_menu[4]).
void BuildMissions(MenuMgr& menu, engine::Transform* panel, engine::GameObject* actions);
// The top bar with the side pages it opens, and the back button.
void BuildTopBar(MenuMgr& menu, engine::Transform* panel);
// The loading screen.
void BuildLoading(MenuMgr& menu, engine::Transform* canvas);

}  // namespace menupanels
