/*
 * Drives the language switch with a real LocalizationManager, small asset files and a preference
 * file, and checks what a player would see. The fixture builds one label outside the settings
 * object and two buttons inside it, keeps the settings inactive until Show, and records raised
 * events in m_raised. The tests cover opening with a stored choice, switching both ways, and
 * requests that must change nothing.
 */
#include "game/localization/language_select.h"

#include "engine/core/prefs.h"
#include "engine/ui/image.h"
#include "game/localization/change_language.h"
#include "game/localization/localization_manager.h"
#include "game/localization/localization_test_support.h"

using engine::Button;
using engine::GameObject;
using engine::Prefs;
using engine::Text;

namespace {
class LanguageSelectTest : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        GameObject::Create("Localization")->AddComponent<LocalizationManager>();
        m_label = GameObject::Create("turn label");
        m_label->AddComponent<Text>();
        m_label->AddComponent<ChangeLanguage>()->m_strKeyCode = "MY_TURN";

        m_settings = GameObject::Create("settings");
        // Inactive before the component is added, so OnEnable waits for Show and a test can set
        // the preference first.
        m_settings->SetActive(false);
        m_select = m_settings->AddComponent<LanguageSelect>();
        m_select->m_btnKo = MakeButton("ko", &m_select->m_txtKo);
        m_select->m_btnEn = MakeButton("en", &m_select->m_txtEn);
        m_sub = LanguageSelect::evOnSelectLanguage += [this](int lang) { m_raised.push_back(lang); };
    }
    void TearDown() override {
        // The event is static and the handler captures this fixture, so it must be gone before the
        // next test.
        LanguageSelect::evOnSelectLanguage -= m_sub;
        LocalizationTest::TearDown();
    }
    Button* MakeButton(const std::string& name, engine::Ref<Text>* caption) {
        GameObject* go = GameObject::Create(name, &m_settings->transform());
        // Look reads the button's colour from this Image.
        go->AddComponent<engine::Image>();
        Button* b = go->AddComponent<Button>();
        GameObject* label = GameObject::Create(name + " caption", &go->transform());
        *caption = label->AddComponent<Text>();
        return b;
    }
    // The settings screen opens (and starts on the next frame).
    void Show() {
        m_settings->SetActive(true);
        // This frame runs Start, which hooks the clicks; on the first Show the LocalizationManager
        // also starts and reads its file in it.
        app.RunFrames(1);
    }
    std::string LabelText() const { return m_label->GetComponent<Text>()->text; }
    static engine::Color Look(Button* b) { return b->GetComponent<engine::Image>()->color; }

    GameObject* m_label = nullptr;
    GameObject* m_settings = nullptr;
    LanguageSelect* m_select = nullptr;
    std::vector<int> m_raised;
    engine::Subscription m_sub = 0;
};
}  // namespace

TEST_F(LanguageSelectTest, ShowsTheStoredLanguageAsCurrent) {
    Prefs::SetInt("language", 1);
    // Still -1, since nothing has been drawn while the screen is inactive.
    EXPECT_EQ(m_select->m_iSelectLang, -1);
    Show();
    EXPECT_EQ(m_select->m_iSelectLang, 1);
    EXPECT_EQ(Look(m_select->m_btnKo.Get()), engine::Color::white());
    EXPECT_FALSE(m_select->m_btnKo->interactable());
    EXPECT_FLOAT_EQ(m_select->m_txtKo->color.a, 1.0f);
    EXPECT_EQ(Look(m_select->m_btnEn.Get()), engine::Color::black());
    EXPECT_TRUE(m_select->m_btnEn->interactable());
    EXPECT_FLOAT_EQ(m_select->m_txtEn->color.a, 0.2f);
}

TEST_F(LanguageSelectTest, PressingTheOtherLanguageSwitchesEverything) {
    Show();  // first start on an English device: English
    ASSERT_EQ(LabelText(), "YOUR TURN");
    // Inactive while the switch happens, so SelectLanguage passes it over; its text must be right
    // once it is activated.
    GameObject* hidden = GameObject::Create("hidden label");
    hidden->SetActive(false);
    hidden->AddComponent<Text>();
    hidden->AddComponent<ChangeLanguage>()->m_strKeyCode = "MY_TURN";

    m_select->m_btnKo->Press();
    EXPECT_EQ(Prefs::GetInt("language", -1), 1);
    EXPECT_EQ(LabelText(), "내 차례");
    EXPECT_EQ(CueDataInfo::cues[0].name, "일반 큐");
    EXPECT_EQ(global::skillDec[0].strName, "공 부수기");
    EXPECT_FALSE(m_select->m_btnKo->interactable());
    EXPECT_TRUE(m_select->m_btnEn->interactable());
    // One entry, because opening the screen draws the language without raising the event.
    EXPECT_EQ(m_raised, std::vector<int>{1});
    hidden->SetActive(true);
    EXPECT_EQ(hidden->GetComponent<Text>()->text, "내 차례");

    m_select->m_btnEn->Press();
    EXPECT_EQ(LabelText(), "YOUR TURN");
    EXPECT_EQ(m_raised, (std::vector<int>{1, 0}));
}

TEST_F(LanguageSelectTest, TheLanguageAlreadySelectedDoesNothing) {
    Show();
    // Would show if the file were read again.
    WriteAsset("localizedText_en.json", R"({"items": [{"key": "MY_TURN", "value": "reloaded"}]})");
    // Neither request may reach the reload, so the lookup keeps "YOUR TURN" instead of the
    // rewritten file's text.
    m_select->SelectLanguage(0);
    m_select->m_btnEn->Press();  // not pressable either
    EXPECT_EQ(LocalizationManager::GetValue("MY_TURN"), "YOUR TURN");
    EXPECT_TRUE(m_raised.empty());

    // 5 is no language: the selection stays 0, and so does the preference, which the manager
    // stored at its first start.
    m_select->SelectLanguage(5);
    EXPECT_EQ(m_select->m_iSelectLang, 0);
    EXPECT_EQ(Prefs::GetInt("language", -1), 0);
}
