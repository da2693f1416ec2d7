// The message surfaces frame by frame: banner restarts, queued turn banners, the notice line's pulse
// and fade, the confirmation types, the purchase dialog and the code keypad. Texts read as their keys
// (no language service in these tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/global.h"
#include "game/localization/game_text_msg.h"
#include "game/localization/global_notice.h"
#include "game/localization/login_dialogs.h"
#include "game/localization/msg_popup.h"
#include "game/localization/notice_logout.h"
#include "game/localization/popup_code.h"
#include "game/localization/popup_exit.h"
#include "game/localization/popup_info.h"
#include "game/localization/popup_mgr.h"
#include "game/localization/popup_notice.h"
#include "game/localization/shop_purchases.h"
#include "game/physics/cue_data_info.h"
#include "game/player/my_info.h"
#include "game/server/global_notice.h"
#include "game/sound/global_sound.h"
#include "game/sound/sound_ui_test_support.h"

using namespace engine;

namespace {

// One frame at 60 frames per second. Tests that watch a change while it happens step by this
// amount, so a moment they record is exact only to about 0.017 s.
constexpr float kFrame = 1.0f / 60.0f;

// The log-in flow and the shop as the dialogs see them: what they were asked to do.
struct RecordingFlow : LoginDialogs {
    // Only the calls the dialogs make on the tests' behalf are recorded; the remaining overrides
    // are empty because the interface demands them.
    int logouts = 0, deletes = 0;
    std::vector<std::string> codes;
    void ClickNew() override {}
    void ClickLogin() override {}
    bool IsMixAccount() const override { return false; }
    void ClickSendEmail(int, const std::string&) override {}
    std::string StoredEmail() const override { return ""; }
    void ClickSendCode(const std::string& code) override { codes.push_back(code); }
    void ClickLogout() override { ++logouts; }
    void ConfirmDeleteAccount() override { ++deletes; }
};
struct RecordingShop : ShopPurchases {
    std::vector<int> cues, skills;
    void CueBuy(int i) override { cues.push_back(i); }
    void SkillBuy(int i) override { skills.push_back(i); }
};

class SurfacesTest : public SoundUiTest {
protected:
    // Settings, cues and player data are static and would carry over from test to test, so they
    // are reset before and after each one. The player is created anew, which gives the purchase
    // test a known starting balance.
    void SetUp() override {
        SoundUiTest::SetUp();
        global::Reset();
        CueDataInfo::Reset();
        MyInfo::current = std::make_unique<MyInfo>();
    }
    // The flow and the shop are local objects of the test body and are already gone when this
    // runs, so the static pointers to them are cleared first, before the scene is torn down.
    void TearDown() override {
        LoginDialogs::flow = nullptr;
        ShopPurchases::shop = nullptr;
        SoundUiTest::TearDown();
        global::Reset();
        CueDataInfo::Reset();
        MyInfo::current.reset();
    }
    // An inactive holder: components added to it are wired before their Awake.
    GameObject* Holder(const char* name, Transform* parent = nullptr) {
        RectTransform* rt = Element(name, {}, {400, 200}, parent);
        rt->gameObject().SetActive(false);
        return &rt->gameObject();
    }
    // The turn banner: a panel with its picture and text, active.
    PopupInfo* TurnBanner() {
        // The banner is active itself but sits under an inactive holder, so nothing wakes until
        // m_txt and m_banner are set and the holder is switched on.
        GameObject* h = Holder("PopupInfo");
        RectTransform* banner = Element("Banner", {}, {1280, 100}, &h->transform());
        banner->gameObject().AddComponent<Image>();
        Text* txt = Label("Text", &banner->transform());
        auto* info = h->AddComponent<PopupInfo>();
        info->m_txt = txt;
        info->m_banner = &banner->gameObject();
        h->SetActive(true);
        return info;
    }
    Text* Label(const char* name, Transform* parent, Vector2 pos = {}) {
        return Element(name, pos, {300, 40}, parent)->gameObject().AddComponent<Text>();
    }
    Button* Btn(const char* name, Transform* parent) {
        RectTransform* rt = Element(name, {}, {100, 40}, parent);
        rt->gameObject().AddComponent<Image>();
        return rt->gameObject().AddComponent<Button>();
    }
    // Returns the clips started since the last call and empties the log. Each check therefore
    // covers just the steps since the one before it, and a bare call with its result ignored
    // throws away sounds a test doesn't care about.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (auto& p : device->plays()) out.push_back(p.clip);
        device->ClearLog();
        return out;
    }
};

}  // namespace

// The end positions are worked out on activation from where the parts were placed: the title
// starts at (-900, 10) and slides to x = 0 while keeping its own y of 10.
TEST_F(SurfacesTest, BannerSlidesInHoldsAndASecondRequestRestartsFromTheStart) {
    GameObject* h = Holder("MsgPopup");
    GameObject* panel = Holder("Panel", &h->transform());
    panel->SetActive(true);
    RectTransform* line = Element("Line", {0, 200}, {1280, 120}, &panel->transform());
    line->gameObject().AddComponent<Image>();
    Text* title = Label("Title", &panel->transform(), {-900, 10});
    Text* sub = Label("Sub", &panel->transform(), {0, 60});
    auto* msg = h->AddComponent<MsgPopup>();
    msg->m_line = &line->gameObject();
    msg->m_txtTitle = title;
    msg->m_txtSub = sub;
    msg->m_popup = panel;
    h->SetActive(true);
    EXPECT_EQ(MsgPopup::Instance, msg);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(msg->m_vMovePos[0].y, -113);
    EXPECT_FLOAT_EQ(msg->m_vMovePos[1].x, 0);
    EXPECT_FLOAT_EQ(msg->m_vMovePos[1].y, 10);
    EXPECT_FLOAT_EQ(msg->m_vEndPos[1].y, 121);

    // The arguments after the texts are the start delay and the hold, in seconds. The panel and
    // its text are set at once, but the sound and the movement wait for the delay: silent at 0.4
    // s, one clip by 0.55 s.
    msg->ShowMsg("STAGE 3", "+30", 0.5f, 3);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(title->text, "STAGE 3");
    app.RunSeconds(0.4f);
    EXPECT_EQ(Played(), std::vector<std::string>{}) << "waits its start delay";
    app.RunSeconds(0.15f);
    EXPECT_EQ(Played(), std::vector<std::string>{"sound/exp_get"});
    // This brings the total to 1.85 s: the 0.5 s delay plus 1.3 s until the sub line has arrived,
    // with 0.05 s to spare.
    app.RunSeconds(1.3f);  // line at 0.5 s, title after 0.9 s, sub after 1.3 s
    EXPECT_FLOAT_EQ(line->anchoredPosition.y, -113);
    EXPECT_FLOAT_EQ(title->rectTransform()->anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(sub->rectTransform()->anchoredPosition.y, -40);

    // Requested while the first banner is still holding. The positions are read before any frame
    // runs, so the restart has to move the parts back inside the call itself and not on the next
    // update.
    msg->ShowQuickMsg("AGAIN", "", 0, 5);
    EXPECT_FLOAT_EQ(line->anchoredPosition.y, 200) << "back at the start at once";
    EXPECT_FLOAT_EQ(title->rectTransform()->anchoredPosition.x, -900);
    app.RunSeconds(0.75f);  // quick: everything in place after 0.7 s
    EXPECT_FLOAT_EQ(line->anchoredPosition.y, -113);
    EXPECT_FLOAT_EQ(sub->rectTransform()->anchoredPosition.y, -40);
    // By now 5.75 s have passed since the quick request: 0.7 s of arriving, the hold of 5 s
    // counted from there or earlier, and the way out. The line ends lower than its resting place,
    // and the panel is switched off.
    app.RunSeconds(5);
    EXPECT_FLOAT_EQ(line->anchoredPosition.y, -332) << "left after its hold, not the first banner's";
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SurfacesTest, TurnBannersRequestedTogetherShowOneAfterTheOtherForTheirFullTime) {
    PopupInfo* info = TurnBanner();
    GameObject* h = &info->gameObject();
    auto* banner = info->m_banner->GetComponent<RectTransform>();
    Text* txt = info->m_txt;

    // Both requests arrive within one frame. The second must wait in the queue; if it replaced the
    // first, only TIMEOUT would ever be recorded below.
    PopupInfo::evShowPopup(1);
    PopupInfo::evShowPopup(3);
    EXPECT_TRUE(info->m_bShow);
    std::vector<std::pair<std::string, double>> shown;  // text when it became readable
    double start = Time::timeAsDouble();
    bool readable = false;
    for (int i = 0; i < static_cast<int>(4 / kFrame); ++i) {
        app.Frame(kFrame);
        // A banner counts as readable when it is active and its text is practically opaque. Only
        // the change from unreadable to readable is recorded, so one showing gives one entry
        // however many frames it lasts.
        bool now = banner->gameObject().activeSelf() && txt->color.a > 0.99f;
        if (now && !readable) shown.push_back({txt->text, Time::timeAsDouble() - start});
        readable = now;
    }
    // Stops the test here if the count is wrong, since the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "MY_TURN");
    EXPECT_EQ(shown[1].first, "TIMEOUT");
    // The distance between the two starts covers the 1.3 s stay, the folding away and the opening
    // of the next banner, about 1.7 s together. The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(shown[1].second - shown[0].second, 1.7, 0.05) << "the first stays 1.3 s and folds away";
    EXPECT_EQ(txt->color.r, 1);
    EXPECT_EQ(txt->color.g, 0) << "time-out in red";
    EXPECT_FALSE(info->m_bShow);
    EXPECT_FLOAT_EQ(banner->transform().localScale().y, 0);

    struct Case {
        int type;
        const char* key;
        Color colour;
    };
    // Type 9 stands for a value without a banner text: it gives an empty key and white instead of
    // failing.
    for (Case c :
         {Case{0, "GAME_START", Color::white()}, Case{2, "YOU_TURN", {229 / 255.0f, 164 / 255.0f, 0, 1}},
          Case{4, "WINNER", Color::white()}, Case{5, "LOSER", Color::red()}, Case{9, "", Color::white()}}) {
        EXPECT_EQ(PopupInfo::TextKey(c.type), c.key);
        EXPECT_EQ(PopupInfo::TextColor(c.type), c.colour);
    }
    // The event is static and outlives the banner, so the banner has to take its handler off when
    // destroyed; a count of zero shows that none is left behind.
    DestroyImmediate(h);
    EXPECT_EQ(PopupInfo::evShowPopup.Count(), 0u);
}

// Two classes share a name: notice::GlobalNotice is the line on the screen, and ::GlobalNotice is
// the server side's entry point. The line installs itself as the latter's Show hook, so Notify
// reaches the text without the server code knowing the line.
TEST_F(SurfacesTest, NoticeLinePopsPulsesForFourSecondsAndFadesAndServesTheServerClient) {
    GameObject* h = Holder("Notice");
    Text* txt = Label("Text", &h->transform());
    auto* notice = h->AddComponent<notice::GlobalNotice>();
    notice->m_txt = txt;
    h->SetActive(true);
    ASSERT_EQ(notice::GlobalNotice::Instance, notice);
    EXPECT_FLOAT_EQ(txt->color.a, 0);

    ::GlobalNotice::Notify("NETWORK_ERROR2");
    EXPECT_EQ(txt->text, "NETWORK_ERROR2");
    EXPECT_FLOAT_EQ(txt->transform().localScale().x, 0);
    // The pop grows from zero past full size by 0.1 s and has settled at exactly 1 by 0.2 s.
    app.RunSeconds(0.1f);
    EXPECT_GT(txt->transform().localScale().x, 1.0f) << "overshoots";
    app.RunSeconds(0.1f);
    EXPECT_FLOAT_EQ(txt->transform().localScale().x, 1);

    // The green channel tells the two ends of the pulse apart, since it is 1 in white and 0 in
    // red. The starting values are the opposite extremes, so the first frame replaces them and the
    // limits below can only be met by colours actually shown.
    float reddest = 1, whitest = 0;
    double start = Time::timeAsDouble();
    // With the 0.2 s of the pop, this loop ends about 3.9 s after the request, just before the
    // fade, which is why the text must still be fully opaque in each frame of it.
    while (Time::timeAsDouble() - start < 3.7) {
        app.Frame(kFrame);
        reddest = std::min(reddest, txt->color.g);
        whitest = std::max(whitest, txt->color.g);
        ASSERT_FLOAT_EQ(txt->color.a, 1);
    }
    EXPECT_LT(reddest, 0.05f);
    EXPECT_GT(whitest, 0.95f);
    app.RunSeconds(0.3f);  // 4 s after the pop: fading orange
    EXPECT_FLOAT_EQ(txt->color.g, notice::GlobalNotice::kOrange.g);
    EXPECT_LT(txt->color.a, 1);
    app.RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(txt->color.a, 0);
    EXPECT_FALSE(notice->IsShowing());

    // A second line removes itself; the first keeps the hook.
    GameObject* dup = GameObject::Create("Notice2");
    // The duplicate is given one frame to remove itself. Instance must still be the first line
    // afterwards, or later notices would go to an object that is on its way out.
    dup->AddComponent<notice::GlobalNotice>();
    app.RunFrames(1);
    EXPECT_EQ(notice::GlobalNotice::Instance, notice);
    notice->SetText("hello", 1);
    EXPECT_EQ(txt->color, Color::white());
    DestroyImmediate(h);
    EXPECT_FALSE(::GlobalNotice::Show) << "the hook goes with the line";
}

TEST_F(SurfacesTest, ConfirmationOffersYesNoOrOnlyOkAndYesActsByType) {
    GameObject* h = Holder("Notice_logout");
    GameObject* popup = Holder("Popup", &h->transform());
    Text* txt = Label("Text", &popup->transform());
    auto* c = h->AddComponent<Notice_logout>();
    c->m_popup = popup;
    c->m_txt = txt;
    // The order is fixed: yes, no, ok. The checks and presses below pick the buttons by these
    // positions.
    c->m_btn = {Btn("Yes", &popup->transform()), Btn("No", &popup->transform()),
                Btn("Ok", &popup->transform())};
    h->SetActive(true);
    RecordingFlow flow;
    LoginDialogs::flow = &flow;
    EXPECT_FALSE(Notice_logout::CloseShown()) << "hidden at creation";

    struct Case {
        int type;
        bool question;
        int logouts, deletes, quits;
    };
    // Quitting comes last: it cannot be taken back.
    for (Case k : {Case{0, true, 1, 0, 0}, Case{200, true, 0, 1, 0}, Case{100, false, 0, 0, 0},
                   Case{1000, true, 0, 0, 1}}) {
        SCOPED_TRACE(k.type);
        // The counters are cleared for each type, so a wrong action from one type can't hide
        // behind the count of another.
        flow.logouts = flow.deletes = 0;
        Notice_logout::Ask("QUESTION", k.type);
        EXPECT_TRUE(popup->activeSelf());
        EXPECT_EQ(txt->text, "QUESTION");
        EXPECT_EQ(c->m_btn[0]->gameObject().activeSelf(), k.question);
        EXPECT_EQ(c->m_btn[1]->gameObject().activeSelf(), k.question);
        EXPECT_EQ(c->m_btn[2]->gameObject().activeSelf(), !k.question);
        // The log still holds anything the previous round's press played, so finding exactly one
        // clip also shows that answering the question makes no sound of its own.
        EXPECT_EQ(Played(), std::vector<std::string>{"sound/popup_show"});
        (k.question ? c->m_btn[0] : c->m_btn[2])->Press();
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_EQ(flow.logouts, k.logouts);
        EXPECT_EQ(flow.deletes, k.deletes);
        EXPECT_EQ(app.quitRequested(), k.quits == 1);
    }
    flow.logouts = 0;
    Notice_logout::Ask("LOGOUT_QUESTION", 0);
    c->m_btn[1]->Press();
    EXPECT_EQ(flow.logouts, 0) << "no is only no";
    Notice_logout::Ask("LOGOUT_QUESTION", 0);
    // The return value tells the caller whether there was something to close, so a back key press
    // can be passed on when it is false, as it was right after creation.
    EXPECT_TRUE(Notice_logout::CloseShown()) << "the back key closes it";
    EXPECT_FALSE(popup->activeSelf());
    // The next scene's confirmation comes up before this one goes: it stays the one asked.
    GameObject* next = Holder("Notice_logout 2");
    next->AddComponent<Notice_logout>()->m_popup = Holder("Popup", &next->transform());
    // Two confirmations are alive for a moment. When the old one is destroyed it may only clear
    // the registration if it is still its own; otherwise the new scene would be left without a
    // confirmation. The new one has just a popup, so Ask also has to cope with missing text and
    // buttons.
    next->SetActive(true);
    DestroyImmediate(h);
    Notice_logout::Ask("NOT_ENOUGH_LEVEL", 100);
    EXPECT_TRUE(Notice_logout::CloseShown());
    DestroyImmediate(next);
    // Ask must do nothing when no confirmation is registered, and CloseShown then reports that it
    // closed nothing.
    Notice_logout::Ask("NOT_ENOUGH_LEVEL", 100);
    EXPECT_FALSE(Notice_logout::CloseShown()) << "with no confirmation in the scene nothing is shown";
}

TEST_F(SurfacesTest, PurchaseOfAnUnaffordableCueShowsNotEnoughChipWithOnlyOk) {
    GameObject* h = Holder("PopupMgr");
    GameObject* dim = Holder("Dim", &h->transform());
    GameObject* panel = Holder("Panel", &dim->transform());
    panel->SetActive(true);
    auto* p = h->AddComponent<PopupMgr>();
    p->m_img = dim;
    p->m_popupBg = panel;
    p->m_txtDec = Label("Dec", &panel->transform());
    p->m_txtPrice = Label("Price", &panel->transform());
    p->m_imgChip = &Element("Chip", {}, {30, 30}, &panel->transform())->gameObject();
    // The order is fixed here too: buy, cancel, ok.
    p->m_btns = {Btn("Buy", &panel->transform()), Btn("Cancel", &panel->transform()),
                 Btn("Ok", &panel->transform())};
    h->SetActive(true);
    RecordingShop shop;
    ShopPurchases::shop = &shop;
    const std::vector<int>& bought = shop.cues;

    CueDataInfo::cues[3].name = "Power Cue";
    CueDataInfo::cues[3].iPrice = 12000;
    // One chip short of the price of 12,000, the closest balance that must still be refused. The
    // request is for a purchase, but the dialog turns it into a message with only ok and hides the
    // chip picture.
    MyInfo::current->SetChip(11999);
    p->ShowPopup(PopupMgr::kBuyCue, 3, "");
    EXPECT_TRUE(p->Visible());
    EXPECT_EQ(p->m_txtDec->text, "NOT_ENOUGH_CHIP");
    EXPECT_FALSE(p->m_btns[0]->gameObject().activeSelf());
    EXPECT_FALSE(p->m_btns[1]->gameObject().activeSelf());
    EXPECT_TRUE(p->m_btns[2]->gameObject().activeSelf());
    EXPECT_FALSE(p->m_imgChip->activeSelf());
    EXPECT_EQ(Played(), std::vector<std::string>{"sound/popup_noti"});
    // The panel starts at 0.8 of its size in the same call that shows it and has grown to full
    // size within 0.4 s.
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.8f);
    app.RunSeconds(0.4f);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1);
    p->m_btns[2]->Press();
    EXPECT_FALSE(p->Visible());
    EXPECT_TRUE(bought.empty());

    // SetChip adds to the balance: 11,999 + 1 = 12,000, exactly the price, and that is enough for
    // the question to be asked. The price label is filled from the cue's own price, with a
    // thousands separator, because the price passed in is empty.
    MyInfo::current->SetChip(1);
    p->ShowPopup(PopupMgr::kBuyCue, 3, "");
    EXPECT_EQ(p->m_txtDec->text, "BUY_QUESTION_QUE") << "the key itself: no language service";
    EXPECT_EQ(p->m_txtPrice->text, "12,000");
    EXPECT_TRUE(p->m_imgChip->activeSelf());
    EXPECT_TRUE(p->m_btns[0]->gameObject().activeSelf());
    // The dialog only hands the index on to the registered shop; it does not take the chips or
    // give the cue itself.
    p->m_btns[0]->Press();
    EXPECT_EQ(bought, std::vector<int>{3});

    struct Case {
        int type, index;
        const char* text;
        const char* sound;
    };
    // Drops the sounds of the purchase question above, so the first case below starts from an
    // empty log.
    Played();
    // The type alone picks the text and the sound. The last case is a question that shows the
    // price exactly as passed in, which the check after the loop reads.
    for (Case c : {Case{1, 0, "PURCHASE_SUCCESS", "sound/popup_success"},
                   Case{101, 0, "NOT_ENOUGH_LEVEL", "sound/popup_noti"},
                   Case{100, 2, "BUY_QUESTION_QUE", "sound/popup_show"}}) {
        p->ShowPopup(c.type, c.index, "3,000");
        EXPECT_EQ(p->m_txtDec->text, c.text);
        EXPECT_EQ(Played(), std::vector<std::string>{c.sound});
    }
    EXPECT_EQ(p->m_txtPrice->text, "3,000");
    p->m_btns[1]->Press();
    EXPECT_EQ(Played(), std::vector<std::string>{"sound/click3"});
    EXPECT_FALSE(p->Visible());
}

TEST_F(SurfacesTest, CodeKeypadStopsAtSixDigitsAndSendingDropsTheLastDigit) {
    // The keypad reports a wrong code through this separate dialog, so it has to exist and be
    // awake before the first key is pressed.
    GameObject* nh = Holder("Popup_Notice");
    GameObject* npopup = Holder("Popup", &nh->transform());
    auto* noticeDialog = nh->AddComponent<Popup_Notice>();
    noticeDialog->m_popup = npopup;
    noticeDialog->m_txt = Label("Text", &npopup->transform());
    noticeDialog->m_btn = Btn("Ok", &npopup->transform());
    nh->SetActive(true);

    GameObject* h = Holder("Popup_Code");
    auto* code = h->AddComponent<Popup_Code>();
    // Twelve keys: the digits are pressed through the index equal to the digit, and the send and
    // delete keys through their named positions.
    for (int i = 0; i < 12; ++i) code->m_btnNum[i] = Btn("Key", &h->transform());
    code->m_txt = Label("Info", &h->transform());
    h->SetActive(true);
    RecordingFlow flow;
    LoginDialogs::flow = &flow;
    const std::vector<std::string>& sent = flow.codes;

    // Sending with nothing typed must not try to drop a digit from an empty input; it only shows
    // the notice.
    code->m_btnNum[Popup_Code::kSend]->Press();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(noticeDialog->Visible());
    EXPECT_EQ(noticeDialog->m_txt->text, "DIGIT_CODE_NOTICE");
    EXPECT_EQ(Played(), std::vector<std::string>{"sound/popup_noti"});

    // Five digits are refused, and sending still removes the last one, so 12345 becomes 1234. The
    // next loop continues from there: 5 and 6 fill the code to 123456, and 7 is ignored.
    for (int d : {1, 2, 3, 4, 5}) code->m_btnNum[d]->Press();
    code->m_btnNum[Popup_Code::kSend]->Press();
    EXPECT_TRUE(sent.empty()) << "five digits are not a code";
    EXPECT_EQ(code->m_input, "1234");
    for (int d : {5, 6, 7}) code->m_btnNum[d]->Press();
    EXPECT_EQ(code->m_input, "123456") << "a seventh digit does nothing";
    // Deleting gives 12345 and the 9 makes it 123459, so a full code can be corrected without
    // starting over.
    code->m_btnNum[Popup_Code::kDelete]->Press();
    code->m_btnNum[9]->Press();
    Played();
    // The whole code is handed over first and the last digit dropped afterwards, so the flow
    // receives 123459 while 12345 stays on the keypad. The key sound is the only one, which means
    // no notice came up this time.
    code->m_btnNum[Popup_Code::kSend]->Press();
    EXPECT_EQ(sent, std::vector<std::string>{"123459"});
    EXPECT_EQ(Played(), std::vector<std::string>{"sound/keypad"});
    EXPECT_EQ(code->m_input, "12345");

    code->SetEmail("player@carom.kr");
    // The address is wrapped in colour markup and put in front of the language key; the
    // confirmation below joins address and key directly, with nothing between them.
    EXPECT_EQ(code->m_txt->text, "[<color=yellow>player@carom.kr</color>]DIGIT_CODE_INFO");
    noticeDialog->ShowConfirm("player@carom.kr");
    EXPECT_EQ(noticeDialog->m_txt->text, "player@carom.krLOGIN_COMPLEED");
    EXPECT_EQ(noticeDialog->m_iType, Popup_Notice::kConfirm);
    noticeDialog->m_btn->Press();
    EXPECT_FALSE(noticeDialog->Visible());
}

// The extra warning depends on two things: the menu mode must be multi and the player must not be
// in the practice that fills the wait for an opponent.
TEST_F(SurfacesTest, ExitQuestionWarnsOnlyInARealOnlineMatchAndTheWarningLineFades) {
    global::gameMode.iMenu = MenuMode::Practice;
    EXPECT_EQ(PopupExit::Message(), "EXIT_QUESTION");
    global::gameMode.iMenu = MenuMode::Multi;
    EXPECT_EQ(PopupExit::Message(), "EXIT_QUESTION\n\nEXIT_QUESTION_MULTI");
    global::gameMode.bWaitingPractice = true;
    EXPECT_EQ(PopupExit::Message(), "EXIT_QUESTION");

    GameObject* h = Holder("GameTextMsg");
    Text* txt = h->AddComponent<Text>();
    h->AddComponent<GameTextMsg>();
    h->SetActive(true);
    EXPECT_FLOAT_EQ(txt->color.a, 0);
    // The line is reached through a static handler, so the caller needs no reference to it. It
    // rises to full opacity within 0.3 s, in a red with green at 70 / 255 = 0.2745, and is gone
    // again 1 s after the request.
    GameTextMsg::OnShowMsg("NOT_ENOUGH_CHIP");
    EXPECT_EQ(txt->text, "NOT_ENOUGH_CHIP");
    EXPECT_EQ(Played(), std::vector<std::string>{"sound/error2"});
    app.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(txt->color.a, 1);
    EXPECT_FLOAT_EQ(txt->color.g, 0.2745098f);
    app.RunSeconds(0.7f);
    EXPECT_FLOAT_EQ(txt->color.a, 0);
}

TEST_F(SurfacesTest, TurnBannerHiddenMidShowingCarriesOnWithTheQueueWhenShownAgain) {
    PopupInfo* info = TurnBanner();
    GameObject* h = &info->gameObject();
    Text* txt = info->m_txt;
    PopupInfo::evShowPopup(0);
    PopupInfo::evShowPopup(4);
    app.RunSeconds(0.5f);
    // Hidden 0.5 s into the first banner, whose stay is 1.3 s. The showing flag has to be cleared
    // here, or the queue would wait forever for a banner that no longer advances.
    h->SetActive(false);
    EXPECT_FALSE(info->m_bShow);
    // Requested while the holder is inactive, and still queued: the banner listens to the event
    // even when it is hidden.
    PopupInfo::evShowPopup(5);
    h->SetActive(true);
    // The interrupted GAME_START is not shown again; the queue goes on with WINNER. At about 1.7 s
    // a banner, LOSER has taken over by the next check at 2.3 s, and after 4.3 s the queue is
    // empty.
    app.RunSeconds(0.6f);
    EXPECT_EQ(txt->text, "WINNER") << "the next in line shows";
    app.RunSeconds(1.7f);
    EXPECT_EQ(txt->text, "LOSER");
    app.RunSeconds(2);
    EXPECT_FALSE(info->m_bShow);
    EXPECT_EQ(info->Pending(), 0u);
}
