/*
 * Checks clips, sources and devices, mostly against a silent device whose log shows what would
 * have been played. The AudioTest fixture installs that device before a test touches sound and
 * removes it afterwards. Two tests do without the fixture: one covers the choice of a silent
 * device through the environment, the other runs the real mixer on SDL's dummy driver. The device
 * slot, the resource root and environment variables are shared by the whole process, so tests put
 * back what they change.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_audio_device.h"
#include "engine/core/resources.h"
#include "engine/core/test_support.h"

namespace engine {
namespace {

// Gives each test a fresh silent device and an empty scene, with no clips cached from an earlier
// test.
class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        auto d = std::make_unique<SilentAudioDevice>();
        // The slot takes ownership; this raw pointer is for reading the log and is valid only
        // until the device is replaced or shut down.
        device = d.get();
        AudioDevice::Install(std::move(d));
        // A clip cached earlier may hold a sample loaded by another device, so clips are loaded
        // anew through this one.
        Resources::ClearCache();
        SceneManager::Register("AudioTest", [](Scene&) {});
        SceneManager::LoadScene("AudioTest");
        app.RunFrames(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Cached clips are let go while the device is still installed.
        Resources::ClearCache();
        AudioDevice::Shutdown();
    }
    SilentAudioDevice* device = nullptr;
};

TEST_F(AudioTest, ClipsLoadByPathFromTheGameSounds) {
    // Every sound the game names comes with the assets, and every character has its voice set.
    const char* effects[] = {"click3",      "popup_show",   "popup_noti", "popup_success", "popup_mission",
                             "roll_scroll", "gage_roll",    "roll_jumsu", "victory",       "lose",
                             "coin_get",    "error2",       "fly_item",   "respawn_2",     "timecount",
                             "user_out",    "UI_Equipment", "exp_get",    "rank_up",       "card_show",
                             "keypad",      "hitball",      "shot_cue",   "win_round",     "cusion",
                             "skill_elec",  "bomb",         "change",     "skill"};
    for (const char* e : effects) {
        std::string path = std::string("sound/") + e;
        auto clip = Resources::Load<AudioClip>(path);
        ASSERT_TRUE(clip) << path;
        // The clip keeps the path it was asked for, without the extension of the file that was
        // found.
        EXPECT_EQ(clip->path(), path);
    }
    // 8 characters with 7 lines each make 56 voice files that must be present.
    for (int character = 1; character <= 8; ++character)
        for (const char* line : {"shouting_1", "shouting_2", "power", "yes_1", "yes_2", "yes_3", "yes_4"}) {
            std::string path = "sound/voice_" + std::to_string(character) + "/" + line;
            EXPECT_TRUE(Resources::Load<AudioClip>(path)) << path;
        }
    EXPECT_FALSE(Resources::Load<AudioClip>("sound/no_such_sound"));
}

TEST_F(AudioTest, AnUnreadableFileIsNoClip) {
    // Its own folder: other test programs, or another build's, may run at the same time.
    auto dir =
        std::filesystem::temp_directory_path() / ("billiards_audio_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sound");
    // Both files exist under a sound extension, so a null clip has to come from their contents
    // being refused, not from a failed search.
    std::ofstream(dir / "sound" / "empty.ogg").close();
    std::ofstream(dir / "sound" / "text.ogg") << "not a sound at all";
    auto oldRoot = Resources::Root();
    Resources::SetRoot(dir);
    EXPECT_FALSE(Resources::Load<AudioClip>("sound/empty"));
    EXPECT_FALSE(Resources::Load<AudioClip>("sound/text"));
    // The root is shared, and later tests need the real assets again.
    Resources::SetRoot(oldRoot);
    std::filesystem::remove_all(dir);
}

// Two sources on one object show that effects and music keep separate voices and volumes.
TEST_F(AudioTest, OneShotsOverlapAndTheLoopingChannelKeepsItsOwnVolume) {
    GameObject* go = GameObject::Create("sound");
    auto* effects = go->AddComponent<AudioSource>();
    auto* music = go->AddComponent<AudioSource>();
    music->loop = true;
    music->SetVolume(0.5f);
    auto hit = Resources::Load<AudioClip>("sound/hitball");
    ASSERT_TRUE(hit);
    effects->PlayOneShot(*hit, 0.8f);
    // The source's volume is 1, so the scale passes through as 1.2, under the limit of 4 in
    // PlayOneShot.
    effects->PlayOneShot(*hit, 1.2f);  // a loud voice line keeps its boost
    ASSERT_EQ(device->plays().size(), 2u);
    EXPECT_FLOAT_EQ(device->plays()[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(device->plays()[1].volume, 1.2f);
    EXPECT_FALSE(device->plays()[0].loop);

    music->clip = Resources::Load<AudioClip>("sound/victory");
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(device->plays().back().loop);
    // The volume set before Play is applied when the voice starts.
    EXPECT_FLOAT_EQ(device->plays().back().volume, 0.5f);
    music->Pause();
    EXPECT_FALSE(music->isPlaying());
    music->UnPause();
    EXPECT_TRUE(music->isPlaying());
    music->SetVolume(0.25f);
    // SetVolume must reach the voice that is already sounding, not just the next Play.
    EXPECT_FLOAT_EQ(device->VolumeOf(device->plays().back().voice), 0.25f);
    music->Stop();
    EXPECT_FALSE(music->isPlaying());

    // Without a clip nothing plays; a disabled source falls silent.
    music->clip = nullptr;
    music->Play();
    // Two one-shots and one music start make 3; the Play without a clip adds no record.
    EXPECT_EQ(device->plays().size(), 3u);
    music->clip = Resources::Load<AudioClip>("sound/victory");
    music->Play();
    music->SetEnabled(false);
    EXPECT_FALSE(music->isPlaying());
}

// After Shutdown the source still holds a voice id. Asking and destroying go through IfOpen, which
// gives null; had they used Current, a new device would sit in the slot and the last check would
// fail.
TEST_F(AudioTest, SourcesLeftAfterShutdownDoNotOpenTheDeviceAgain) {
    auto* source = GameObject::Create("late")->AddComponent<AudioSource>();
    source->clip = Resources::Load<AudioClip>("sound/victory");
    source->loop = true;
    source->Play();
    AudioDevice::Shutdown();
    EXPECT_FALSE(source->isPlaying());
    DestroyImmediate(&source->gameObject());
    EXPECT_EQ(AudioDevice::IfOpen(), nullptr);
}

TEST(AudioDeviceTest, WithoutASoundCardTheGamePlaysSilently) {
    setenv("BILLIARDS_AUDIO", "off", 1);
    // Current reads the variable only while the slot is empty, so any device left over has to go
    // first.
    AudioDevice::Shutdown();
    EXPECT_TRUE(AudioDevice::Current().IsSilent());
    // Removes the silent device, so it does not stay in use for whatever runs next in this
    // process.
    AudioDevice::Shutdown();
    unsetenv("BILLIARDS_AUDIO");
}

// The real mixer on SDL's dummy output: the game's OGG files decode and voices start, stop and boost.
TEST(MixerAudioDeviceTest, DecodesTheGameSoundsAndDrivesVoices) {
    // SDL reads the driver name when audio is initialized, so it must be set before Open and can
    // be removed right after.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    // Declared before the sample and the clip, so it is destroyed after them and the sound data is
    // freed while the mixer is still open.
    auto mixer = MixerAudioDevice::Open(&error);
    unsetenv("SDL_AUDIODRIVER");
    // A machine where SDL cannot open even this output skips the test instead of failing it.
    if (!mixer) GTEST_SKIP() << "no SDL audio: " << error;
    auto file = Resources::FindFile("sound/bomb", {".ogg"});
    ASSERT_TRUE(file);
    auto sample = mixer->Load(file->string(), &error);
    ASSERT_TRUE(sample) << error;
    EXPECT_NEAR(sample->length, 1.0, 0.1);
    // Built directly, since Resources would decode through the installed device and not through
    // this mixer.
    AudioClip bomb("sound/bomb", sample);
    // A volume above 1 takes the gain effect, the next one plain channel volume.
    VoiceId loud = mixer->Play(bomb, 1.2f, false);
    VoiceId loop = mixer->Play(bomb, 0.5f, true);
    ASSERT_NE(loud, 0u);
    ASSERT_NE(loop, 0u);
    EXPECT_NE(loud, loop);
    EXPECT_TRUE(mixer->IsPlaying(loop));
    mixer->Pause(loop);
    EXPECT_FALSE(mixer->IsPlaying(loop));
    mixer->Resume(loop);
    // Going from 0.5 to 1.5 adds the gain effect to a voice that is already running.
    mixer->SetVolume(loop, 1.5f);
    mixer->Stop(loop);
    EXPECT_FALSE(mixer->IsPlaying(loop));
    EXPECT_FALSE(mixer->Load("/nonexistent.ogg", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
