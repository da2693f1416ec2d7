/*
 * Turns an asset path into a clip that keeps that path, not the file's, and prints the device's
 * reason when decoding fails.
 */
#include "engine/audio/audio_clip.h"

#include <cstdio>

#include "engine/core/resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path) {
    auto file = Resources::FindFile(path, {".ogg", ".wav"});
    // Returns before Current(), so a missing file does not open a device.
    if (!file) return nullptr;
    std::string error;
    auto sample = AudioDevice::Current().Load(file->string(), &error);
    if (!sample) {
        std::fprintf(stderr, "audio: %s\n", error.c_str());
        return nullptr;
    }
    return std::make_shared<AudioClip>(path, std::move(sample));
}

}  // namespace engine
