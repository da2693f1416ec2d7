// The title screen's bar and the region selector, on their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/ui/rect_transform.h"
#include "game/server/server_select.h"
#include "game/server/title.h"

namespace {

// Points the preference store at a file of its own for each run, so a stored value can come only
// from the test itself.
class LoginWidgets : public engine::EngineTest {
protected:
    void SetUp() override {
        // The process id is part of the name, so test processes running side by side do not share
        // one store.
        prefs = std::filesystem::temp_directory_path() /
                ("login_widgets_" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(prefs);
        engine::Prefs::SetPath(prefs);
        engine::SceneManager::Register("T", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("T");
        app.RunFrames(1);
    }
    void TearDown() override {
        // The base goes first, so whatever its teardown may still write to the file is removed
        // with it.
        engine::EngineTest::TearDown();
        std::filesystem::remove(prefs);
    }
    std::filesystem::path prefs;
};

TEST_F(LoginWidgets, TheBarMovesLinearlyForAThirdOfASecondAndEndsExactly) {
    engine::GameObject* go = engine::GameObject::Create("Title");
    // The object stays inactive while it is put together, so m_slider is already set when the
    // title becomes active.
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>();
    auto* slider = go->AddComponent<engine::Slider>();
    slider->maxValue = 100;
    auto* title = go->AddComponent<Title>();
    title->m_slider = slider;
    go->SetActive(true);
    app.RunFrames(1);
    ASSERT_EQ(Title::Instance, title);

    Title::progress(30);
    // Nine of the twenty frames in a third of a second give 0.45 * 30 = 13.5, inside the allowed
    // 12.5 to 17.5.
    app.RunFrames(9, 1.0f / 60);  // 0.15 s: about half way
    EXPECT_NEAR(title->Value(), 15, 2.5f);
    // A new value starts from where the bar is, not from where the last one was going.
    Title::progress(90);
    const float from = title->Value();
    // From 13.5, one frame towards 90 adds about 3.8. Starting from the old target of 30 would
    // land near 33 and break the limit of 10.
    app.RunFrames(1, 1.0f / 60);
    EXPECT_LT(title->Value(), from + 10);
    // Half a second is longer than the whole move, so this also shows that the bar stops at 90 and
    // does not run past it.
    app.RunFrames(30, 1.0f / 60);
    EXPECT_FLOAT_EQ(title->Value(), 90);

    engine::Destroy(go);
    app.RunFrames(1);
    EXPECT_EQ(Title::Instance, nullptr) << "the calls go with the title";
    Title::progress(50);  // and without one they do nothing
}

TEST_F(LoginWidgets, RegionSelectorWrapsAndStoresItsChoice) {
    auto make = [] {
        engine::GameObject* go = engine::GameObject::Create("ServerSelect");
        go->SetActive(false);
        auto* label = go->AddComponent<engine::Text>();
        auto* sel = go->AddComponent<ServerSelect>();
        sel->m_txtServer = label;
        go->SetActive(true);
        return sel;
    };
    ServerSelect* sel = make();
    // The fallback is -1, so reading 0 means that showing the selector has already written the
    // automatic choice.
    EXPECT_EQ(engine::Prefs::GetInt(ServerSelect::kPref, -1), 0) << "nothing stored: automatic";
    EXPECT_EQ(sel->m_txtServer->text, "SERVER_auto");
    sel->ClickLeft();
    EXPECT_EQ(sel->m_iSelectServer, 12);
    EXPECT_EQ(sel->m_txtServer->text, "SERVER_kr");
    EXPECT_EQ(engine::Prefs::GetInt(ServerSelect::kPref), 12);
    sel->ClickRight();
    EXPECT_EQ(sel->m_txtServer->text, "SERVER_auto") << "right at 12 wraps to 0; 13 is never offered";
    // Two steps right from 0 reach region 2.
    sel->ClickRight();
    sel->ClickRight();
    EXPECT_EQ(sel->m_txtServer->text, "SERVER_us");

    // Showing it again reads the stored choice; a value out of range reads as automatic.
    engine::Prefs::SetInt(ServerSelect::kPref, 6);
    // The store was changed behind the selector's back; switching the object off and on makes it
    // read the value again.
    sel->gameObject().SetActive(false);
    sel->gameObject().SetActive(true);
    EXPECT_EQ(sel->m_txtServer->text, "SERVER_jp");
    engine::Prefs::SetInt(ServerSelect::kPref, 40);
    sel->gameObject().SetActive(false);
    sel->gameObject().SetActive(true);
    EXPECT_EQ(sel->m_iSelectServer, 0);
}

}  // namespace
