// The Menu scene: the title screen, then the main menu with its panels, top bar, side pages and
// loading screen, and the services that outlive the scenes.
#pragma once

#include <string>
#include <vector>

// Registers the scene "Menu".
void RegisterMenuScene();

// The pages `billiards --open` can go straight to.
const std::vector<std::string>& MenuPages();
// Opens a page of the main menu once it shows ("menu" is the main menu itself, "title" the title screen
// before the log-in hands over; "online:N" the rooms of online rule N). False for a name that is no page.
bool OpenMenuPage(const std::string& page);
