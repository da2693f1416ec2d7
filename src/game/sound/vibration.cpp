#include "game/sound/vibration.h"

#include "game/player/game_setting.h"

int Vibration::DurationMs(int kind) {
    switch (kind) {
        case 0:
            return 15;  // a ball contact: a tick
        case 1:
            return 35;  // a normal stroke
        case 2:
            return 70;  // a strong stroke or a skill
        default:
            return 0;
    }
}

void Vibration::Buzz(int kind) {
    if (!s_installed || !GameSetting::current.bVivration) return;
    const int ms = DurationMs(kind);
    if (ms > 0 && s_installed->m_motor) s_installed->m_motor->Run(ms);
}

void Vibration::Start() {
    s_installed = this;
}

Vibration::~Vibration() {
    if (s_installed == this) s_installed = nullptr;
}
