/*
 * Plays effects and voice lines as one-shots on one shared source and keeps a second, looping
 * source for music. ServiceAwake creates both sources and then loads the effects; voice sets are
 * loaded per seat on request. The static calls forward to the live instance. The settings are
 * checked when a sound is requested, so a delayed effect already waiting still plays if sound is
 * switched off meanwhile.
 */
#include "game/sound/global_sound.h"

#include <fmt/format.h>

#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "game/player/game_setting.h"

using engine::AudioClip;
using engine::AudioSource;

namespace {
constexpr float kMusicVolume = 0.5f;

std::shared_ptr<AudioClip> LoadClip(const std::string& path) {
    return engine::Resources::Load<AudioClip>(path);
}
}  // namespace

void GlobalSound::ServiceAwake() {
    m_sndMain = gameObject().AddComponent<AudioSource>();
    m_sndMain->playOnAwake = false;
    m_sndMain->loop = false;
    m_sndMusic = gameObject().AddComponent<AudioSource>();
    m_sndMusic->playOnAwake = false;
    m_sndMusic->loop = true;
    m_sndMusic->SetVolume(kMusicVolume);
    for (const SoundAsset& a : kEffectLoadOrder) RegisterEffect(a.id, std::string(a.path));
    for (auto& voices : m_dicClipVoice) voices.clear();
}

void GlobalSound::OnDisable() {
    // A delayed play ends with its host; its id must not stay blocked.
    for (auto& [id, pending] : m_DicClipUseMain) pending = false;
}

bool GlobalSound::RegisterEffect(int iType, const std::string& path) {
    // Checked before loading, so the first registration of an id wins and a duplicate costs no
    // load.
    if (m_dicClip.contains(iType)) return false;
    std::shared_ptr<AudioClip> clip = LoadClip(path);
    if (!clip) return false;
    m_dicClip.emplace(iType, std::move(clip));
    m_DicClipUseMain[iType] = false;
    return true;
}

void GlobalSound::PlaySnd(int iType, float fVolume, float fDelayTime) {
    if (Instance) Instance->Play(iType, fVolume, fDelayTime);
}

void GlobalSound::Play(int iType, float fVolume, float fDelayTime) {
    if (!GameSetting::current.bSound) return;
    auto clip = m_dicClip.find(iType);
    if (clip == m_dicClip.end()) return;
    if (fDelayTime > 0) {
        bool& pending = m_DicClipUseMain[iType];
        // A mark without a running routine to clear it would block the id, so a disabled service
        // refuses before marking.
        if (pending || !isActiveAndEnabled()) return;
        pending = true;
        StartRoutine(PlayDelayed(iType, fVolume, fDelayTime));
        return;
    }
    m_sndMain->PlayOneShot(*clip->second, fVolume);
}

engine::Routine GlobalSound::PlayDelayed(int iType, float fVolume, float fDelayTime) {
    co_await engine::WaitSeconds(fDelayTime);
    m_sndMain->PlayOneShot(*m_dicClip[iType], fVolume);
    // Cleared after playing, which opens the slot for the next delayed request of this id.
    m_DicClipUseMain[iType] = false;
}

// Returns a replacement volume, not a factor: character 8 gets 1.2 for any line, characters 2 and
// 5 are raised just for ids from YES_1 up. Character 5 asked for 0.3 on such a line plays at 1.02,
// while 0.7 on a lower id stays 0.7.
float GlobalSound::VoiceVolume(int iCharacter, int iType, float fVolume) {
    if (iCharacter == 8) return 1.2f;
    if (iType >= SNDUI::YES_1) {
        if (iCharacter == 2) return 1.2f;
        if (iCharacter == 5) return 1.02f;
    }
    return fVolume;
}

void GlobalSound::PlaySndVoice(int iType, int iIndex, float fVolume, float) {
    if (Instance) Instance->PlayVoice(iType, iIndex, fVolume);
}

void GlobalSound::PlayVoice(int iType, int iIndex, float fVolume) {
    if (!GameSetting::current.bVoice) return;
    if (iIndex < 0 || iIndex >= static_cast<int>(m_dicClipVoice.size())) return;
    auto clip = m_dicClipVoice[iIndex].find(iType);
    if (clip == m_dicClipVoice[iIndex].end()) return;
    m_sndMain->PlayOneShot(*clip->second, VoiceVolume(m_iCharacter[iIndex], iType, fVolume));
}

void GlobalSound::LoadSoundClipVoice(int iIndex, int iCharacter) {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_dicClipVoice.size())) return;
    auto& voices = m_dicClipVoice[iIndex];
    // Emptied first, so a line whose file is missing in the new set stays silent instead of
    // keeping the previous character's recording.
    voices.clear();
    m_iCharacter[iIndex] = iCharacter;
    const std::string folder = fmt::format("sound/voice_{}/", iCharacter);
    for (const SoundAsset& line : kVoiceLines)
        if (auto clip = LoadClip(folder + std::string(line.path))) voices.emplace(line.id, std::move(clip));
}

void GlobalSound::PlayMusicGame() {
    if (Instance && Instance->m_sndMusic->clip) Instance->m_sndMusic->Play();
}
void GlobalSound::PauseMusicGame() {
    if (Instance) Instance->m_sndMusic->Pause();
}
void GlobalSound::ResumeMusicGame() {
    if (Instance) Instance->m_sndMusic->UnPause();
}
void GlobalSound::StopMusicGame() {
    if (Instance) Instance->m_sndMusic->Stop();
}
