// The game's sound effects and the players' voice lines: one service for the whole run.
//
//   GlobalSound::PlaySnd(SNDUI::CLICK, 0.5f, 0);          // at once; several may overlap
//   GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);     // delayed: at most one pending per id
//   GlobalSound::PlaySndVoice(SNDUI::YES_2, seat, 0.3f);  // the voice of the character in that seat
//
// Effects follow the setting bSound, voices bVoice. An id without an asset plays nothing.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/singleton.h"
#include "game/core/snd_ui.h"

class GlobalSound : public engine::PersistentService<GlobalSound> {
public:
    engine::AudioSource* m_sndMain = nullptr;   // one-shot effects and voices
    engine::AudioSource* m_sndMusic = nullptr;  // looping, volume 0.5; the game has no music for it
    std::map<int, std::shared_ptr<engine::AudioClip>> m_dicClip;
    std::map<int, bool> m_DicClipUseMain;  // a delayed play of the id is pending
    std::array<std::map<int, std::shared_ptr<engine::AudioClip>>, 2> m_dicClipVoice;
    std::array<int, 2> m_iCharacter{-1, -1};

    // Nothing plays while the service does not exist.
    static void PlaySnd(int iType, float fVolume = 1.0f, float fDelayTime = 0);
    // fDelayTime is accepted for symmetry and not used: voices play at once.
    static void PlaySndVoice(int iType, int iIndex, float fVolume = 1.0f, float fDelayTime = 0);
    static void PlayMusicGame();
    static void PauseMusicGame();
    static void ResumeMusicGame();
    static void StopMusicGame();

    // Seat iIndex's voice set becomes character iCharacter's (when a panel's picture is set).
    void LoadSoundClipVoice(int iIndex, int iCharacter);
    // Adds an effect; an id that already has one keeps it. Returns whether it was added.
    bool RegisterEffect(int iType, const std::string& path);
    // The volume a voice line plays at: some characters' recordings are quieter.
    static float VoiceVolume(int iCharacter, int iType, float fVolume);

protected:
    void ServiceAwake() override;
    void OnDisable() override;

private:
    void Play(int iType, float fVolume, float fDelayTime);
    void PlayVoice(int iType, int iIndex, float fVolume);
    engine::Routine PlayDelayed(int iType, float fVolume, float fDelayTime);
};
