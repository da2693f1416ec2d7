/*
 * Drives one main voice and a list of one-shot voices on the audio device. Play and PlayOneShot
 * open the device if needed; the other methods go through IfOpen, so stopping or asking never
 * creates one. The voice id is 0 whenever the source has nothing to control.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

namespace engine {

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::SetVolume(float v) {
    m_volume = std::clamp(v, 0.0f, 1.0f);
    // The stored volume ignores mute. Changing mute alone does not reach a sounding voice until
    // the next SetVolume or Play.
    if (AudioDevice* d = AudioDevice::IfOpen(); d && m_voice) d->SetVolume(m_voice, mute ? 0 : m_volume);
}

void AudioSource::Play() {
    AudioDevice& d = AudioDevice::Current();
    if (m_voice) d.Stop(m_voice);
    // Cleared before the clip check, so Play without a clip still ends the previous sound.
    m_voice = 0;
    m_paused = false;
    if (!clip) return;
    m_voice = d.Play(*clip, mute ? 0 : m_volume, loop);
}

void AudioSource::Stop() {
    if (AudioDevice* d = AudioDevice::IfOpen(); d && m_voice) d->Stop(m_voice);
    m_voice = 0;
    m_paused = false;
}

void AudioSource::Pause() {
    AudioDevice* d = AudioDevice::IfOpen();
    if (!d || !m_voice || m_paused) return;
    d->Pause(m_voice);
    m_paused = true;
}

void AudioSource::UnPause() {
    AudioDevice* d = AudioDevice::IfOpen();
    if (!d || !m_voice || !m_paused) return;
    d->Resume(m_voice);
    m_paused = false;
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = AudioDevice::IfOpen();
    return d && m_voice && !m_paused && d->IsPlaying(m_voice);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    AudioDevice& d = AudioDevice::Current();
    // Forgets finished effects, so the list does not grow with each shot.
    std::erase_if(m_oneShots, [&](VoiceId v) { return !d.IsPlaying(v); });
    // Unlike the main volume, the product may exceed 1: 1.0 x 1.2 plays at 1.2, up to a limit of
    // 4.
    if (VoiceId v = d.Play(c, mute ? 0 : std::clamp(m_volume * volumeScale, 0.0f, 4.0f), false))
        m_oneShots.push_back(v);
}

void AudioSource::OnDisable() {
    // A disabled source falls silent, as a removed speaker would.
    Stop();
    if (AudioDevice* d = AudioDevice::IfOpen())
        for (VoiceId v : m_oneShots) d->Stop(v);
    m_oneShots.clear();
}

void AudioSource::OnDestroy() {
    OnDisable();
}

}  // namespace engine
