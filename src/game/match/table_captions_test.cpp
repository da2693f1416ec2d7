// The floating captions: their words, where they stand and which way they rise with the camera either
// way round, the pool running dry, and the referee's calls reaching them.
#include "game/match/table_captions.h"

#include <gtest/gtest.h>

#include "engine/render/text_mesh.h"
#include "game/match/match_test_fixture.h"

namespace {

TEST(TextCusionTest, PlacementAndRise) {
    struct Case {
        int iNum;
        float z;
        int iType;
        bool flipped;
        float atZ;
        bool reversed;
    } cases[] = {
        {1, 4.9f, 1, false, 5.1f, false},     {1, 4.9f, 1, true, 5.5f, true},
        {2, -4.9f, 1, false, -5.4f, true},    {2, -4.9f, 1, true, -5.0f, false},
        {3, 4.9f, 2, false, 4.9f, false},  // short cushions are not shifted
        {19, 4.9f, 1, false, 5.1f, false},    {20, 4.9f, 1, false, 4.9f, false},
        {100, -2.0f, 0, false, -2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iNum * 100 + c.iType * 10 + c.flipped);
        const engine::Vector3 at = TextCusion::Place(c.iNum, {1, 0.75f, c.z}, c.iType, c.flipped);
        EXPECT_FLOAT_EQ(at.x, 1);
        EXPECT_FLOAT_EQ(at.y, c.iNum * 0.1f + 2.28f);
        EXPECT_NEAR(at.z, c.atZ, 1e-5f);
        EXPECT_EQ(TextCusion::Reversed({1, 0.75f, c.z}, c.iType, c.flipped), c.reversed);
    }
}

TEST(TextCusionTest, Texts) {
    global::Reset();
    EXPECT_EQ(TextCusion::Text(2), "<size=10><color=orange>2</color></size>CUSHION");
    EXPECT_EQ(TextCusion::Text(3), "<size=11><color=red>3</color></size>CUSHION");
    EXPECT_EQ(TextCusion::Text(7), "<size=10><color=#747474>7</color></size>CUSHION");
    EXPECT_EQ(TextCusion::Text(100),
              "<mspace=0.5em><size=5><color=#D89439>GAME_SUCCESS</color></size></mspace>");
    EXPECT_EQ(TextCusion::Text(200), "<size=5><color=red>FAIL</color></size>");
    EXPECT_EQ(TextGameMsg::Key(400), "FAIL2");
    EXPECT_EQ(TextGameMsg::Key(7), "");
}

// The match screen's show seam as far as the captions go.
class CaptionsTest : public MatchFixture, public MatchRecorder {
protected:
    void Caption(int iNum, engine::Vector3 pos, int iType) override {
        if (TextCusion::Instance) TextCusion::Instance->ShowText(iNum, pos, iType);
    }
};

TEST_F(CaptionsTest, TheRefereeShowsCaptionsFromThePoolAndSkipsWhenItRunsDry) {
    Open(MenuMode::Practice, GameMode::ThreeBall, GameType::DoubleMode);
    gm->Use({.show = this});
    engine::Scene& s = *gm->gameObject().scene();
    engine::GameObject* holder = s.CreateObject("Captions");
    holder->SetActive(false);
    auto* captions = holder->AddComponent<TextCusion>();
    for (int i = 0; i < 3; ++i)
        captions->m_pool.push_back(s.CreateObject("Label")->AddComponent<engine::TextMesh>());
    holder->SetActive(true);
    Feed("10,10,2,10,1");  // three counts and the success: one too many
    int shown = 0;
    for (engine::TextMesh* t : captions->m_pool) shown += t->gameObject().activeSelf();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(captions->m_pool[0]->text, TextCusion::Text(1));
    EXPECT_EQ(captions->m_pool[2]->text, TextCusion::Text(3));
    app.RunSeconds(1);
    for (engine::TextMesh* t : captions->m_pool)
        EXPECT_FALSE(t->gameObject().activeSelf()) << "hidden after 0.8 s";
    Feed("2,1");
    EXPECT_EQ(captions->m_pool[0]->text, TextCusion::Text(200)) << "labels are used again once hidden";
    engine::Destroy(holder);
    app.RunFrames(1);
    Feed("2,1");  // no captions left in the scene: nothing to show them on, and no harm
}

}  // namespace
