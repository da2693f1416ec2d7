// The sound output behind an interface: SDL2_mixer on a real audio device, or a silent stand-in that
// keeps a log of what would have played (tests, CI, machines without sound).
//
//   AudioDevice& d = AudioDevice::Current();   // opens the mixer on first use, silent if it cannot
//   auto clip = Resources::Load<AudioClip>("sound/hitball");
//   d.Play(*clip, 0.8f, false);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

// Loaded sound data as a device keeps it.
struct AudioSample {
    virtual ~AudioSample() = default;
    float length = 0;  // seconds, 0 when unknown
};

using VoiceId = uint64_t;  // 0 = none

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Null with a reason when the file cannot be read as sound.
    virtual std::shared_ptr<AudioSample> Load(const std::string& file, std::string* error) = 0;
    // Starts a clip on a free voice; 0 when none is free or the clip has no data.
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual bool IsSilent() const = 0;

    // The device in use: the mixer when an audio device opens (not when BILLIARDS_AUDIO=off), else silent.
    static AudioDevice& Current();
    // The device if one is open, without opening one (stopping and asking need none).
    static AudioDevice* IfOpen();
    // Replaces the device (tests install a silent one); clips loaded before keep their old data.
    static void Install(std::unique_ptr<AudioDevice> device);
    static void Shutdown();
};

// What a silent device was asked to play.
struct PlayRecord {
    std::string clip;  // asset path
    float volume = 1;
    bool loop = false;
    VoiceId voice = 0;
};

class SilentAudioDevice : public AudioDevice {
public:
    std::shared_ptr<AudioSample> Load(const std::string& file, std::string* error) override;
    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsSilent() const override { return true; }

    const std::vector<PlayRecord>& plays() const { return m_plays; }
    void ClearLog() { m_plays.clear(); }
    // Current volume of a voice (as the last SetVolume left it), -1 when unknown.
    float VolumeOf(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id;
        float volume;
        bool loop, paused;
    };
    std::vector<PlayRecord> m_plays;
    std::vector<Voice> m_voices;  // looping voices until stopped
    VoiceId m_next = 1;
};

}  // namespace engine
