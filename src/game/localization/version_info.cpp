/*
 * Puts the app version into a text when the component starts.
 */
#include "game/localization/version_info.h"

#include "game/core/global.h"

void VersionInfo::Start() {
    engine::Text* t = m_txt ? m_txt : GetComponent<engine::Text>();
    if (t) t->text = "version " + global::AppVersion;
}
