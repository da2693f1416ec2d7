// The waiting panel: the animation's four frames at 0.2 s each, its stop at the next frame after the
// buttons go, the exit-only panel, and the emoticon bubble that drops a second emoticon while shown.
#include "game/online/multi_popup.h"

#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/online/emo_item.h"

namespace {

class Panels : public engine::EngineTest {
protected:
    MultiPopup* MakePopup() {
        engine::GameObject* go = engine::GameObject::Create("MultiPopup");
        go->SetActive(false);
        auto* p = go->AddComponent<MultiPopup>();
        for (auto& b : p->m_btn) b = engine::GameObject::Create("Button", &go->transform());
        p->m_txt = engine::GameObject::Create("Label", &go->transform())->AddComponent<engine::Text>();
        go->SetActive(true);
        return p;
    }
    // Runs frames of 1/60 s until `seconds` of game time have passed.
    void Run(float seconds) { app.RunFrames(static_cast<int>(seconds * 60 + 0.5f)); }
};

TEST_F(Panels, WaitingAnimationCyclesEveryFifthOfASecondAndStopsAtTheNextFrame) {
    MultiPopup* p = MakePopup();
    MultiPopup::ShowBtn(true);
    EXPECT_TRUE(p->m_btn[0]->activeSelf());
    EXPECT_TRUE(p->m_btn[1]->activeSelf());
    EXPECT_FALSE(p->m_btn[2]->activeSelf());
    std::vector<std::string> seen{p->m_txt->text};
    for (int i = 0; i < 5; ++i) {
        Run(MultiPopup::kFrameSeconds);
        seen.push_back(p->m_txt->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"[ Waiting.   ]", "[ Waiting..  ]", "[ Waiting... ]",
                                              "[ Waiting    ]", "[ Waiting.   ]", "[ Waiting..  ]"}));
    MultiPopup::ShowBtn(true);  // asked again while running: still one animation
    MultiPopup::ShowBtn(false);
    EXPECT_FALSE(p->m_btn[0]->activeSelf());
    const std::string at = p->m_txt->text;
    Run(MultiPopup::kFrameSeconds + 0.05f);
    EXPECT_EQ(p->m_txt->text, at);
    EXPECT_FALSE(p->Animating());
}

TEST_F(Panels, ExitPanelShowsOnlyTheExitButton) {
    MultiPopup* p = MakePopup();
    MultiPopup::ShowBtn(true);
    p->gameObject().SetActive(false);
    MultiPopup::ShowExitBtn(true);
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_FALSE(p->m_btn[0]->activeSelf());
    EXPECT_FALSE(p->m_btn[1]->activeSelf());
    EXPECT_TRUE(p->m_btn[2]->activeSelf());
    EXPECT_FALSE(p->m_bShow);
    EXPECT_FALSE(p->Animating());
}

TEST_F(Panels, EmoticonBubbleShowsOneAtATimeForTwoSeconds) {
    engine::GameObject* go = engine::GameObject::Create("EmoItem");
    go->SetActive(false);
    auto* emo = go->AddComponent<EmoItem>();
    for (int i = 0; i < 3; ++i) {
        auto* img = engine::GameObject::Create("Emo", &go->transform())->AddComponent<engine::Image>();
        img->sprite = "emo_" + std::to_string(i);
        emo->m_btn.push_back(img->gameObject().AddComponent<engine::Button>());
    }
    emo->m_img = engine::GameObject::Create("Bubble", &go->transform())->AddComponent<engine::Image>();
    go->SetActive(true);

    emo->ShowEmoticon(1);
    EXPECT_TRUE(emo->BubbleVisible());
    EXPECT_EQ(emo->m_img->sprite, "emo_1");
    Run(1.0f);
    emo->ShowEmoticon(2);  // arrives while the first is shown: dropped
    EXPECT_EQ(emo->m_img->sprite, "emo_1");
    Run(1.1f);
    EXPECT_FALSE(emo->BubbleVisible());
    emo->ShowEmoticon(7);  // no such button (from the other device): nothing shown
    EXPECT_FALSE(emo->BubbleVisible());
    emo->ShowEmoticon(2);
    EXPECT_EQ(emo->m_img->sprite, "emo_2");
}

}  // namespace
