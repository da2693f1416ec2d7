// A channel on a scene object: its own clip, volume and loop flag for Play/Pause/Stop, and one-shot
// effects that overlap each other (PlayOneShot).
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    float volume() const { return m_volume; }
    void SetVolume(float v);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Plays a clip once at volume x volumeScale; several may sound at the same time.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1.0f);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float m_volume = 1;
    VoiceId m_voice = 0;
    bool m_paused = false;
    std::vector<VoiceId> m_oneShots;
};

}  // namespace engine
