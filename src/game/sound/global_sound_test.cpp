/*
 * Drives the sound service through its static calls and compares the clips and volumes that
 * reached the test's audio device. Played returns the paths since its previous call and empties
 * the record, so expectations follow the order of the calls and LastVolume has to be read before
 * Played. Delays are stepped with app.RunFrames and app.RunSeconds.
 */
#include "game/sound/global_sound.h"

#include "game/sound/game_sound.h"
#include "game/sound/sound_test_support.h"

using engine::GameObject;
using Paths = std::vector<std::string>;

namespace {
class GlobalSoundTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        m_sound = GameObject::Create("GlobalSound")->AddComponent<GlobalSound>();
        app.RunFrames(1);
    }
    // Gives -1 when nothing has played, which matches no expected volume.
    float LastVolume() const { return m_device->plays().empty() ? -1 : m_device->plays().back().volume; }
    GlobalSound* m_sound = nullptr;
};
}  // namespace

TEST_F(GlobalSoundTest, EveryIdPlaysItsAssetAndTheRestNothing) {
    // Written out by id number and not taken from the service's own table, so a changed id or path
    // shows up here.
    const std::map<int, std::string> assets = {
        {0, "click3"},        {1, "popup_show"},  {2, "popup_noti"}, {3, "popup_success"},
        {4, "popup_mission"}, {5, "roll_scroll"}, {6, "gage_roll"},  {7, "roll_jumsu"},
        {8, "victory"},       {9, "lose"},        {10, "coin_get"},  {11, "error2"},
        {12, "fly_item"},     {13, "respawn_2"},  {14, "timecount"}, {15, "user_out"},
        {16, "UI_Equipment"}, {17, "exp_get"},    {18, "rank_up"},   {19, "card_show"},
        {21, "keypad"},       {23, "hitball"},    {24, "shot_cue"},  {25, "win_round"},
        {26, "cusion"},       {28, "skill_elec"}, {30, "bomb"},      {32, "change"},
        {33, "skill"},
    };
    // Goes past both ends of the table, so negative and too large ids are covered as well.
    for (int id = -2; id <= 40; ++id) {
        SCOPED_TRACE(id);
        GlobalSound::PlaySnd(id, 0.7f, 0);
        auto it = assets.find(id);
        if (it == assets.end()) {
            EXPECT_EQ(Played(), Paths{});  // none, voices (27, 29, 31, 34..37) and unknown ids
        } else {
            EXPECT_FLOAT_EQ(LastVolume(), 0.7f);
            EXPECT_EQ(Played(), Paths{"sound/" + it->second});
        }
    }
}

TEST_F(GlobalSoundTest, AnIdKeepsItsFirstAsset) {
    // SHOW already has card_show from ServiceAwake, so registering returns false before the path
    // matters.
    EXPECT_FALSE(m_sound->RegisterEffect(SNDUI::SHOW, "sound/bomb"));
    GlobalSound::PlaySnd(SNDUI::SHOW, 1, 0);
    EXPECT_EQ(Played(), Paths{"sound/card_show"});
    // HIDE has no effect yet, so this call gets past the duplicate check and fails in loading.
    EXPECT_FALSE(m_sound->RegisterEffect(SNDUI::HIDE, "sound/no_such_sound"))
        << "a missing file adds nothing";
    GlobalSound::PlaySnd(SNDUI::HIDE, 1, 0);
    EXPECT_EQ(Played(), Paths{});
}

TEST_F(GlobalSoundTest, DelayedPlaysAtMostOnePendingPerId) {
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);
    app.RunFrames(1);                                  // 1/60 s: still waiting
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);  // dropped
    GlobalSound::PlaySnd(SNDUI::ROLL_GAGE, 1, 0.05f);  // another id has its own slot
    EXPECT_EQ(Played(), Paths{});
    // A zero delay neither checks nor sets the pending mark, so both calls play while the delayed
    // one still waits.
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 0.4f, 0);  // at once, whatever is pending
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 0.4f, 0);
    EXPECT_EQ(Played(), (Paths{"sound/coin_get", "sound/coin_get"}));

    app.RunSeconds(0.1f);
    // One coin_get, not two, because the second delayed request was dropped. The clips come in the
    // order their waits were started.
    EXPECT_EQ(Played(), (Paths{"sound/coin_get", "sound/gage_roll"}));
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);  // the mark cleared when it played
    app.RunSeconds(0.1f);
    EXPECT_EQ(Played(), Paths{"sound/coin_get"});
}

TEST_F(GlobalSoundTest, PendingPlayLostWithTheServiceDoesNotBlockItsId) {
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);
    // Disabling ends the waiting routine and OnDisable clears the mark; without that clearing, the
    // last request in this test would be refused.
    m_sound->SetEnabled(false);
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);  // not while disabled
    m_sound->SetEnabled(true);
    app.RunSeconds(0.1f);
    EXPECT_EQ(Played(), Paths{});
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);
    app.RunSeconds(0.1f);
    EXPECT_EQ(Played(), Paths{"sound/coin_get"});
}

TEST_F(GlobalSoundTest, EffectsAndVoicesFollowTheirOwnSettings) {
    m_sound->LoadSoundClipVoice(0, 3);
    GameSetting::current.bSound = false;
    GlobalSound::PlaySnd(SNDUI::HITBALL, 1, 0);
    // With bSound off the request is refused before it is marked pending, so nothing plays later
    // either.
    GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);
    GlobalSound::PlaySndVoice(SNDUI::KIHAP, 0, 1);
    app.RunSeconds(0.1f);
    EXPECT_EQ(Played(), Paths{"sound/voice_3/shouting_1"});

    GameSetting::current.bSound = true;
    GameSetting::current.bVoice = false;
    // The swapped settings must silence just the voice, whose set is still loaded from before.
    GlobalSound::PlaySndVoice(SNDUI::KIHAP, 0, 1);
    GlobalSound::PlaySnd(SNDUI::HITBALL, 1, 0);
    EXPECT_EQ(Played(), Paths{"sound/hitball"});
}

TEST_F(GlobalSoundTest, VoicesComeFromTheSeatsCharacter) {
    m_sound->LoadSoundClipVoice(0, 3);
    m_sound->LoadSoundClipVoice(1, 6);
    GlobalSound::PlaySndVoice(SNDUI::YES_2, 0, 0.3f);
    GlobalSound::PlaySndVoice(SNDUI::KIHAP_POWER, 1, 1);
    EXPECT_EQ(Played(), (Paths{"sound/voice_3/yes_2", "sound/voice_6/power"}));

    // Outside the set: an effect id, a seat that does not exist.
    GlobalSound::PlaySndVoice(SNDUI::HITBALL, 0, 1);
    GlobalSound::PlaySndVoice(SNDUI::NONE, 0, 1);
    // There are two seats, 0 and 1, so 2 and -1 are the nearest indices outside the range.
    GlobalSound::PlaySndVoice(SNDUI::YES_1, 2, 1);
    GlobalSound::PlaySndVoice(SNDUI::YES_1, -1, 1);
    EXPECT_EQ(Played(), Paths{});

    m_sound->LoadSoundClipVoice(0, 4);  // a new picture replaces the whole set
    GlobalSound::PlaySndVoice(SNDUI::YES_2, 0, 0.3f);
    EXPECT_EQ(Played(), Paths{"sound/voice_4/yes_2"});
    // Loading clears the set first, so character 6's lines don't linger, and the number is stored
    // even though no file loads.
    m_sound->LoadSoundClipVoice(1, 99);  // no such character: that seat falls silent
    GlobalSound::PlaySndVoice(SNDUI::KIHAP_POWER, 1, 1);
    EXPECT_EQ(Played(), Paths{});
    EXPECT_EQ(m_sound->m_iCharacter[1], 99);
}

TEST_F(GlobalSoundTest, QuieterCharactersAreLifted) {
    struct Case {
        int character, id;
        float asked, played;
    };
    // Pairs each lifted character with a line on either side of YES_1: character 2 is raised to
    // 1.2 for YES_3 but keeps 0.5 for KIHAP_POWER. Character 3 has no rule and keeps what was
    // asked.
    for (const Case& c : {Case{8, SNDUI::KIHAP, 0.5f, 1.2f}, Case{8, SNDUI::YES_1, 0.3f, 1.2f},
                          Case{2, SNDUI::YES_3, 0.3f, 1.2f}, Case{2, SNDUI::KIHAP_POWER, 0.5f, 0.5f},
                          Case{5, SNDUI::YES_4, 0.3f, 1.02f}, Case{5, SNDUI::KIHAP, 0.7f, 0.7f},
                          Case{3, SNDUI::YES_1, 0.3f, 0.3f}}) {
        SCOPED_TRACE(c.character * 100 + c.id);
        m_sound->LoadSoundClipVoice(1, c.character);
        GlobalSound::PlaySndVoice(c.id, 1, c.asked);
        EXPECT_FLOAT_EQ(LastVolume(), c.played);
        EXPECT_EQ(Played().size(), 1u);
    }
}

TEST_F(GlobalSoundTest, OneServiceForTheRun) {
    EXPECT_FLOAT_EQ(m_sound->m_sndMusic->volume(), 0.5f);
    EXPECT_TRUE(m_sound->m_sndMusic->loop);
    EXPECT_FALSE(m_sound->m_sndMain->loop);
    GlobalSound::PlayMusicGame();  // no music asset: nothing starts
    EXPECT_FALSE(m_sound->m_sndMusic->isPlaying());

    auto* later = GameObject::Create("GlobalSound (game scene)")->AddComponent<GlobalSound>();
    EXPECT_TRUE(later->IsDuplicate());
    // Gives the duplicate a frame to go away; Instance must still be the first service afterwards.
    app.RunFrames(1);
    EXPECT_EQ(GlobalSound::Instance, m_sound);
    // The game's SoundOut plays through the service, which the duplicate's end leaves alone.
    GameSound::Shared().PlaySnd(SNDUI::CLICK, 0.4f);
    EXPECT_EQ(Played(), Paths{"sound/click3"});

    // Takes the service down, so each static call below has to get by with a null Instance.
    engine::SceneManager::Reset();
    ASSERT_EQ(GlobalSound::Instance, nullptr);
    GlobalSound::PlaySnd(SNDUI::CLICK, 1, 0);  // no service: nothing, and no crash
    GlobalSound::PlaySndVoice(SNDUI::YES_1, 0, 1);
    GlobalSound::StopMusicGame();
    GameSound::Shared().PlaySnd(SNDUI::CLICK, 1);
    EXPECT_EQ(Played(), Paths{});
}
