/*
 * Checks when a label takes the text of its key and when it leaves the widget alone. The tests
 * build labels on inactive objects and then activate them, because activation is what makes a
 * label look up its key. The service is started separately, so the cases before it exists and
 * before its file is read can be tested too.
 */
#include "game/localization/change_language.h"

#include "game/localization/localization_manager.h"
#include "game/localization/localization_test_support.h"

using engine::GameObject;

namespace {
class ChangeLanguageTest : public LocalizationTest {
protected:
    // The widget goes on before the label, so the label's Awake can find it on the same object.
    // The key and the widget kind are set only after AddComponent, so callers deactivate the
    // object, or its parent, first; otherwise OnEnable could run with an empty key.
    template <class Widget>
    ChangeLanguage* Label(const std::string& key, GameObject* go) {
        go->AddComponent<Widget>()->text = "authored";
        auto* label = go->AddComponent<ChangeLanguage>();
        label->m_bTmpro = std::is_same_v<Widget, engine::TextMesh>;
        label->m_strKeyCode = key;
        return label;
    }
    // The one frame gives the service time to read its language file; until then lookups give an
    // empty text.
    LocalizationManager* StartService() {
        auto* loc = GameObject::Create("Localization")->AddComponent<LocalizationManager>();
        app.RunFrames(1);
        return loc;
    }
};
}  // namespace

TEST_F(ChangeLanguageTest, ShowsItsKeyWhenShownAndKeepsItsTextWithoutAService) {
    GameObject* go = GameObject::Create("label");
    go->SetActive(false);
    Label<engine::Text>("MY_TURN", go);
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<engine::Text>()->text, "authored") << "no service yet";

    StartService();
    // Starting the service after the label was shown is not what this test relies on: hiding and
    // showing runs OnEnable again.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<engine::Text>()->text, "YOUR TURN");
}

TEST_F(ChangeLanguageTest, HiddenLabelCatchesUpWhenShownAgain) {
    LocalizationManager* loc = StartService();
    GameObject* panel = GameObject::Create("panel");
    GameObject* shown = GameObject::Create("shown", &panel->transform());
    GameObject* hidden = GameObject::Create("hidden", &panel->transform());
    panel->SetActive(false);
    ChangeLanguage* shownLabel = Label<engine::Text>("MY_TURN", shown);
    Label<engine::TextMesh>("MY_TURN", hidden);
    panel->SetActive(true);
    EXPECT_EQ(shown->GetComponent<engine::Text>()->text, "YOUR TURN");
    EXPECT_EQ(hidden->GetComponent<engine::TextMesh>()->text, "YOUR TURN");

    hidden->SetActive(false);
    loc->ReSetLocalized(LocalizationManager::kKorean);
    // Only the visible label is refreshed by hand; the hidden one must still hold the English text
    // until it is shown.
    shownLabel->SetLanguage();
    EXPECT_EQ(shown->GetComponent<engine::Text>()->text, "내 차례");
    EXPECT_EQ(hidden->GetComponent<engine::TextMesh>()->text, "YOUR TURN");
    hidden->SetActive(true);
    EXPECT_EQ(hidden->GetComponent<engine::TextMesh>()->text, "내 차례");
}

TEST_F(ChangeLanguageTest, LabelWithoutWidgetOrKeyChangesNothing) {
    StartService();
    GameObject* bare = GameObject::Create("bare");
    bare->SetActive(false);
    auto* label = bare->AddComponent<ChangeLanguage>();
    label->m_strKeyCode = "MY_TURN";
    bare->SetActive(true);
    label->SetLanguage();  // no widget: nothing to write

    GameObject* keyless = GameObject::Create("keyless");
    keyless->SetActive(false);
    Label<engine::Text>("", keyless);
    keyless->SetActive(true);
    EXPECT_EQ(keyless->GetComponent<engine::Text>()->text, "authored");

    // The label without a widget and the one without a key both count, since the list depends on
    // existence alone.
    EXPECT_EQ(ChangeLanguage::All().size(), 2u);
    engine::DestroyImmediate(bare);
    EXPECT_EQ(ChangeLanguage::All().size(), 1u);
}

TEST_F(ChangeLanguageTest, LabelsShownBeforeTheFileWasReadAreFilledWhenItIs) {
    GameObject::Create("Localization")->AddComponent<LocalizationManager>();
    GameObject* go = GameObject::Create("label");
    go->SetActive(false);
    Label<engine::Text>("MY_TURN", go);
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<engine::Text>()->text, "") << "service there, file not read yet";
    app.RunFrames(1);
    // The label was not shown again in between, so the text must have been filled in when the file
    // was read.
    EXPECT_EQ(go->GetComponent<engine::Text>()->text, "YOUR TURN");
}
