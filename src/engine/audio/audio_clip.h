// A sound asset loaded by path ("sound/hitball", "sound/voice_3/yes_2"): an .ogg or .wav file under the
// asset folder, decoded by the current audio device.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioClip {
public:
    AudioClip(std::string path, std::shared_ptr<AudioSample> sample)
        : m_path(std::move(path)), m_sample(std::move(sample)) {}
    const std::string& path() const { return m_path; }
    float length() const { return m_sample ? m_sample->length : 0; }
    AudioSample* sample() const { return m_sample.get(); }

    // For Resources::Load<AudioClip>: null (and a log line) when there is no such file or it is no sound.
    static std::shared_ptr<AudioClip> LoadResource(const std::string& path);

private:
    std::string m_path;
    std::shared_ptr<AudioSample> m_sample;
};

}  // namespace engine
