// The settings side page's contents: the sound, voice, vibration and account switches, the language
// buttons, the realtime region, the version and the account deletion.
#pragma once

#include "engine/core/transform.h"

namespace menupanels {

// Fills `page` (the side page under its title and above its back button).
void BuildSettingsPage(engine::Transform* page);

}  // namespace menupanels
