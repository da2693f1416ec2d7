/*
 * Plays clips on a fixed set of SDL_mixer channels. Play starts a channel and returns an id made
 * of the channel and its generation, a count of how often it has been used; the other voice calls
 * turn the id back through Channel, which rejects ids whose channel has since been reused. Volumes
 * up to 1 use the channel volume, and the rest comes from the Boost effect, which reads its gain
 * from m_gain while sound is being mixed.
 */
#include "engine/audio/mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {
constexpr int kVoices = 32;

struct MixerSample : AudioSample {
    Mix_Chunk* chunk = nullptr;
    ~MixerSample() override {
        // Clips share ownership of samples and can outlive the device. Mix_QuerySpec returns 0
        // once audio is closed, and the chunk is then not handed to the mixer.
        if (chunk && Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_FreeChunk(chunk);
    }
};

int MixVolume(float v) {
    // Rounds to the nearest step and stops at full volume: 0.5 gives 64 of 128, and 1.2 gives 128.
    return std::clamp(static_cast<int>(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
}

// Volumes above 1 (the louder voice lines) need more than the channel volume can give: a gain effect
// on the channel, saturating instead of wrapping.
void Boost(int, void* stream, int len, void* udata) {
    // The gain is atomic because SDL's audio thread runs this while another thread may change the
    // volume.
    float gain = static_cast<std::atomic<float>*>(udata)->load(std::memory_order_relaxed);
    auto* s = static_cast<Sint16*>(stream);
    // len counts bytes, two to a sample. At gain 1.2 a sample of 30000 would become 36000 and is
    // held at 32767.
    for (int i = 0; i < len / 2; ++i)
        s[i] = static_cast<Sint16>(std::clamp(s[i] * gain, -32768.0f, 32767.0f));
}
}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // Undoes the SDL_InitSubSystem above, as no device object exists to do it later.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kVoices);
    std::unique_ptr<MixerAudioDevice> d(new MixerAudioDevice());
    d->m_generation.assign(kVoices, 0);
    d->m_gain = std::make_unique<std::atomic<float>[]>(kVoices);
    for (int i = 0; i < kVoices; ++i) d->m_gain[i] = 1;
    return d;
}

MixerAudioDevice::~MixerAudioDevice() {
    // Channels stop first, so Boost no longer runs when m_gain is freed after this body.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioSample> MixerAudioDevice::Load(const std::string& file, std::string* error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        if (error) *error = "cannot decode \"" + file + "\": " + Mix_GetError();
        return nullptr;
    }
    auto s = std::make_shared<MixerSample>();
    s->chunk = chunk;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Mix_LoadWAV has converted the data to the output format, so the output's rate gives the
    // length: 176400 bytes at 44100 Hz, 2 channels and 16 bits last 1 second.
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0)
        s->length = static_cast<float>(chunk->alen) / (freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    return s;
}

VoiceId MixerAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    auto* s = dynamic_cast<MixerSample*>(clip.sample());
    if (!s || !s->chunk) return 0;
    int ch = Mix_PlayChannel(-1, s->chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(m_generation.size())) return 0;  // every voice busy: dropped
    // Effects and gain are reset together, because ApplyVolume takes a gain above 1 as the sign
    // that Boost is registered.
    Mix_UnregisterAllEffects(ch);
    m_gain[ch] = 1;
    ApplyVolume(ch, volume);
    uint32_t gen = ++m_generation[ch];
    // Generation 3 on channel 4 gives 3 x 256 + 5 = 773. The added 1 keeps an id from ever being
    // 0, which means no voice.
    return (static_cast<VoiceId>(gen) << 8) | static_cast<VoiceId>(ch + 1);
}

// Reverses the id made by Play: 773 gives channel 4 and generation 3. Once the channel has been
// played again its generation is 4, so the old id yields -1 and cannot touch the new sound.
int MixerAudioDevice::Channel(VoiceId voice) const {
    int ch = static_cast<int>(voice & 0xFF) - 1;
    if (ch < 0 || ch >= static_cast<int>(m_generation.size())) return -1;
    return m_generation[ch] == static_cast<uint32_t>(voice >> 8) ? ch : -1;
}

void MixerAudioDevice::ApplyVolume(int ch, float volume) {
    Mix_Volume(ch, MixVolume(volume));
    // The old gain must be read before it is overwritten, as it tells whether Boost is already
    // registered. From 0.5 to 1.5 registers it, from 1.5 to 2 only changes the gain, and back to 1
    // removes it.
    bool boosted = m_gain[ch].load() > 1;
    m_gain[ch] = std::clamp(volume, 1.0f, 4.0f);
    if (volume > 1 && !boosted) Mix_RegisterEffect(ch, Boost, nullptr, &m_gain[ch]);
    if (volume <= 1 && boosted) Mix_UnregisterEffect(ch, Boost);
}

void MixerAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (int ch = Channel(voice); ch >= 0) ApplyVolume(ch, volume);
}

void MixerAudioDevice::Stop(VoiceId voice) {
    if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudioDevice::Pause(VoiceId voice) {
    if (int ch = Channel(voice); ch >= 0) Mix_Pause(ch);
}

void MixerAudioDevice::Resume(VoiceId voice) {
    if (int ch = Channel(voice); ch >= 0) Mix_Resume(ch);
}

bool MixerAudioDevice::IsPlaying(VoiceId voice) const {
    int ch = Channel(voice);
    // Mix_Playing also counts a paused channel as playing, hence the second check.
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

}  // namespace engine
