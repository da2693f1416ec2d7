/*
 * Makes no sound but keeps the books a real device would. Play logs each start in m_plays and puts
 * only looping voices in m_voices, where the other calls look them up by id. A one-shot therefore
 * never counts as playing, and an id that is not in m_voices is ignored by SetVolume, Stop, Pause
 * and Resume.
 */
#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

namespace engine {

std::shared_ptr<AudioSample> SilentAudioDevice::Load(const std::string& file, std::string* error) {
    // No decoding here, but a file that is neither OGG nor WAV would not play on a real device either.
    char magic[4] = {};
    std::ifstream in(file, std::ios::binary);
    // A missing file or one shorter than four bytes fails the read and gets the same error as a
    // wrong format.
    if (!in.read(magic, 4) || (std::memcmp(magic, "OggS", 4) != 0 && std::memcmp(magic, "RIFF", 4) != 0)) {
        if (error) *error = "\"" + file + "\" is no OGG or WAV sound";
        return nullptr;
    }
    return std::make_shared<AudioSample>();
}

VoiceId SilentAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    // A clip without a sample leaves no trace in m_plays and uses up no id.
    if (!clip.sample()) return 0;
    VoiceId id = m_next++;
    m_plays.push_back({clip.path(), volume, loop, id});
    if (loop) m_voices.push_back({id, volume, true, false});
    return id;
}

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
    for (auto& v : m_voices)
        if (v.id == voice) v.volume = volume;
}

void SilentAudioDevice::Stop(VoiceId voice) {
    std::erase_if(m_voices, [&](const Voice& v) { return v.id == voice; });
}

void SilentAudioDevice::Pause(VoiceId voice) {
    for (auto& v : m_voices)
        if (v.id == voice) v.paused = true;
}

void SilentAudioDevice::Resume(VoiceId voice) {
    for (auto& v : m_voices)
        if (v.id == voice) v.paused = false;
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [&](const Voice& v) { return v.id == voice && !v.paused; });
}

// A running loop gives its current volume. A one-shot or a stopped loop falls back to the volume
// it was started with, and an id that was never played gives -1.
float SilentAudioDevice::VolumeOf(VoiceId voice) const {
    for (const auto& v : m_voices)
        if (v.id == voice) return v.volume;
    for (const auto& p : m_plays)
        if (p.voice == voice) return p.volume;
    return -1;
}

}  // namespace engine
