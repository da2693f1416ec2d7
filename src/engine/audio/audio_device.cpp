/*
 * Keeps the one device of the process in a static slot, which Current fills whenever it is empty,
 * even after Shutdown, while IfOpen only looks.
 */
#include "engine/audio/audio_device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/mixer_audio_device.h"

namespace engine {

namespace {
std::unique_ptr<AudioDevice>& Slot() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}
}  // namespace

AudioDevice& AudioDevice::Current() {
    auto& d = Slot();
    if (!d) {
        const char* setting = std::getenv("BILLIARDS_AUDIO");
        if (!(setting && std::strcmp(setting, "off") == 0)) {
            std::string error;
            d = MixerAudioDevice::Open(&error);
            if (!d) std::fprintf(stderr, "audio: no sound device (%s); playing silently\n", error.c_str());
        }
        // Reached with an empty slot both when sound is switched off and when the mixer failed to
        // open, so the dereference below is valid.
        if (!d) d = std::make_unique<SilentAudioDevice>();
    }
    return *d;
}

AudioDevice* AudioDevice::IfOpen() {
    return Slot().get();
}

void AudioDevice::Install(std::unique_ptr<AudioDevice> device) {
    Slot() = std::move(device);
}

void AudioDevice::Shutdown() {
    Slot().reset();
}

}  // namespace engine
