// The share button copies the player's page address, and says so only when it did.
#include "game/screens/share_link.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_support.h"
#include "game/core/global.h"
#include "game/player/my_info.h"

using namespace engine;

namespace {

std::string g_copied;
bool g_clipboard = true;
// Takes the place of the system clipboard. While g_clipboard is false it stores nothing and
// returns false, which Share reports as SHARE_FAILED.
bool Copy(const std::string& text) {
    if (g_clipboard) g_copied = text;
    return g_clipboard;
}

class ShareLinkTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MyInfo::current = std::make_unique<MyInfo>();
        g_copied.clear();
        g_clipboard = true;
        RectTransform* root = Element("Share", {}, {200, 80});
        // ShareLink::Awake subscribes to m_btn only if it is set by then, so the object stays
        // inactive until its fields are filled in and is activated last.
        root->gameObject().SetActive(false);
        btn = root->gameObject().AddComponent<Button>();
        txt = Element("Caption", {}, {200, 80}, &root->transform())->gameObject().AddComponent<Text>();
        link = root->gameObject().AddComponent<ShareLink>();
        link->m_btn = btn;
        link->m_txt = txt;
        link->m_copy = Copy;
        root->gameObject().SetActive(true);
    }
    void TearDown() override {
        MyInfo::current.reset();
        UiTest::TearDown();
    }
    Button* btn = nullptr;
    Text* txt = nullptr;
    ShareLink* link = nullptr;
};

TEST_F(ShareLinkTest, CopiesThePageAddressOrSaysWhyNot) {
    struct Case {
        const char* url;
        bool clipboard;
        bool copied;
        const char* caption;
    };
    const Case cases[] = {
        {"https://pages.example/player/0123456789abcdef", true, true, "SHARE_COPIED"},
        {"", true, false, "SHARE_FAILED"},  // the server sent no address (older server)
        {"https://pages.example/player/0123456789abcdef", false, false, "SHARE_FAILED"},  // no window system
    };
    for (const Case& c : cases) {
        // The cases share one link, so without this the second case would still find the address
        // copied by the first.
        g_copied.clear();
        g_clipboard = c.clipboard;
        MyInfo::current->Info.strPageUrl = c.url;
        // Pressing the button instead of calling Share also covers the subscription made in Awake.
        btn->onClick.Invoke();
        // A case that fails expects an empty string, because nothing may reach the clipboard when
        // the caption reports failure.
        EXPECT_EQ(g_copied, c.copied ? c.url : "") << c.url << c.clipboard;
        EXPECT_EQ(txt->text, global::GetValue(c.caption)) << c.url << c.clipboard;
    }
}

}  // namespace
