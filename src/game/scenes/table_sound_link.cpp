/*
 * Fills the table's empty sound and vibration slots with forwarders on waking and, on destruction,
 * clears just those it filled; the vibration forwarder drops a request while the service's own
 * slot is empty.
 */
#include "game/scenes/table_sound_link.h"

#include "game/match/table_sound.h"
#include "game/sound/global_sound.h"
#include "game/sound/vibration.h"

void TableSoundLink::Awake() {
    if (!TableSound::playSnd) {
        TableSound::playSnd = [](int id, float volume, float delay) {
            GlobalSound::PlaySnd(id, volume, delay);
        };
        m_sound = true;
    }
    if (!TableSound::vibrate) {
        TableSound::vibrate = [](int level) {
            if (Vibration::vibrate) Vibration::vibrate(level);
        };
        m_vibrate = true;
    }
}

void TableSoundLink::OnDestroy() {
    if (m_sound) TableSound::playSnd = nullptr;
    if (m_vibrate) TableSound::vibrate = nullptr;
}
