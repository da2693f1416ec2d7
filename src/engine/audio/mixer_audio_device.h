// Sound through SDL2_mixer: one mixer channel per voice, 32 voices.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class MixerAudioDevice : public AudioDevice {
public:
    // Null with a reason when there is no audio device to open.
    static std::unique_ptr<MixerAudioDevice> Open(std::string* error);
    ~MixerAudioDevice() override;

    std::shared_ptr<AudioSample> Load(const std::string& file, std::string* error) override;
    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsSilent() const override { return false; }

private:
    MixerAudioDevice() = default;
    // The channel of a voice that is still the one started there, else -1.
    int Channel(VoiceId voice) const;
    void ApplyVolume(int channel, float volume);
    std::vector<uint32_t> m_generation;            // per channel: bumped by every start
    std::unique_ptr<std::atomic<float>[]> m_gain;  // per channel, read by the mixer's thread
};

}  // namespace engine
