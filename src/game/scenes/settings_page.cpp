/*
 * Lays out the settings page in two columns: four switch rows on the left, and language, region,
 * account deletion and version on the right. Each block follows one order: a root from Dormant,
 * its widgets, the component that drives them with its pointers filled in, and SetActive(true)
 * last. Keep that order, so that a component does not start work with empty pointers. What the
 * controls do is left to those components.
 */
#include "game/scenes/settings_page.h"

#include <string>

#include "game/localization/language_select.h"
#include "game/localization/setting_btn.h"
#include "game/localization/version_info.h"
#include "game/scenes/menu_ui.h"
#include "game/server/delete_account.h"
#include "game/server/server_select.h"

using namespace engine;
using namespace menuui;

namespace menupanels {

namespace {

// A caption on the left and the switch (background, knob, ON/OFF) on the right of one row.
void BuildSwitch(Transform* parent, int index, float y) {
    // The position in this list is also the m_iIndex given to SettingBtn, so the order must agree
    // with its constants; the account row has to stay at kAccount.
    const char* keys[4] = {"SET_SOUND", "SET_VOICE", "SET_VIBRATION", "SET_ACCOUNT"};
    RectTransform* row = Dormant(std::string("Setting") + keys[index], parent, {-360, y}, {640, 110});
    Transform* r = &row->transform();
    Sliced("Back", r, {}, {640, 110}, "image/ui/panel", 24, Color{0, 0, 0, 0.35f});
    Caption("Title", r, {-170, 0}, {280, 90}, keys[index], 38, TextAnchor::MiddleLeft);

    // The account button is wider because it also carries a line of state text. The width is
    // worked out again as w below, and the two must match for the track to fit.
    Button* btn = Btn("Switch", r, {140, 0}, {index == SettingBtn::kAccount ? 340.0f : 200.0f, 90}, "",
                      "image/ui/button_gray");
    auto* sw = row->gameObject().AddComponent<SettingBtn>();
    sw->m_iIndex = index;
    sw->m_btn = btn;
    sw->m_bg = btn->gameObject().GetComponent<Image>();
    Transform* b = &btn->transform();
    const float w = index == SettingBtn::kAccount ? 340.0f : 200.0f;
    sw->m_back[0] = Picture("Track", b, {0, 0}, {w - 16, 74}, "");
    // The knob starts at the right end: for a width of 200 its centre is at 56 and its edge at 86,
    // which is 14 inside the button.
    sw->m_back[1] = Picture("Knob", b, {w / 2 - 44, 0}, {60, 60}, "image/ui/knob");
    if (index == SettingBtn::kAccount) {
        sw->m_txt[0] = Label("State", b, {-30, 0}, {240, 80}, "", 24);
        // The account row shows no ON/OFF text, yet m_txt[1] still gets a real, hidden label so
        // the pointer is set on every row. m_txt[0] is set on this row alone.
        sw->m_txt[1] = Label("OnOff", r, {-20, -38}, {100, 30}, "", 1);
        sw->m_txt[1]->gameObject().SetActive(false);
    } else {
        sw->m_txt[1] = Label("OnOff", b, {-20, 0}, {120, 74}, "", 36);
    }
    row->gameObject().SetActive(true);
}

void BuildLanguage(Transform* parent) {
    Caption("Language", parent, {360, 190}, {640, 50}, "LANGUAGE", 32, TextAnchor::MiddleCenter, kDim);
    RectTransform* sw = Dormant("LanguageSelect", parent, {360, 120}, {640, 100});
    Button* en = Btn("En", &sw->transform(), {-160, 0}, {300, 90}, "", "image/ui/button_gray");
    // Each language is written in its own script and not looked up by a key, so players can find
    // theirs whatever language is showing.
    Text* enTxt = Label("Caption", &en->transform(), {0, 4}, {300, 90}, "English", 38);
    Button* ko = Btn("Ko", &sw->transform(), {160, 0}, {300, 90}, "", "image/ui/button_gray");
    Text* koTxt = Label("Caption", &ko->transform(), {0, 4}, {300, 90}, "한국어", 38);
    auto* select = sw->gameObject().AddComponent<LanguageSelect>();
    select->m_btnEn = en;
    select->m_btnKo = ko;
    select->m_txtEn = enTxt;
    select->m_txtKo = koTxt;
    sw->gameObject().SetActive(true);
}

void BuildRegion(Transform* parent) {
    Caption("Region", parent, {360, 30}, {640, 50}, "SERVER_TITLE", 32, TextAnchor::MiddleCenter, kDim);
    RectTransform* box = Dormant("ServerSelect", parent, {360, -40}, {640, 100});
    Transform* t = &box->transform();
    Button* left = Btn("Left", t, {-250, 0}, {100, 90}, "", "image/ui/button_blue");
    Label("Caption", &left->transform(), {0, 2}, {100, 90}, "<", 44);
    Button* centre = Btn("Centre", t, {0, 0}, {360, 90}, "", "image/ui/button_gray");
    // Left empty here; the component gets it as m_txtServer. The arrows have fixed text and need
    // no pointer to their labels.
    Text* name = Label("Caption", &centre->transform(), {0, 2}, {360, 90}, "", 34);
    Button* right = Btn("Right", t, {250, 0}, {100, 90}, "", "image/ui/button_blue");
    Label("Caption", &right->transform(), {0, 2}, {100, 90}, ">", 44);
    auto* select = box->gameObject().AddComponent<ServerSelect>();
    select->m_btnLeft = left;
    select->m_btnRigth = right;
    select->m_btnCenter = centre;
    select->m_txtServer = name;
    box->gameObject().SetActive(true);
}

}  // namespace

void BuildSettingsPage(Transform* page) {
    // Rows sit at 150, 30, -90 and -210. With a height of 110 the step of 120 leaves a gap of 10.
    for (int i = 0; i < 4; ++i) BuildSwitch(page, i, 150.0f - 120.0f * i);
    BuildLanguage(page);
    BuildRegion(page);

    RectTransform* del = Dormant("DeleteAccount", page, {360, -150}, {640, 90});
    Button* delBtn =
        Btn("Button", &del->transform(), {}, {420, 90}, "DELETE_ACCOUNT_BTN", "image/ui/button_gray", 32);
    del->gameObject().AddComponent<DeleteAccount>()->m_btn = delBtn;
    del->gameObject().SetActive(true);

    RectTransform* ver = Dormant("VersionInfo", page, {360, -240}, {640, 50});
    Text* verTxt = Label("Text", &ver->transform(), {}, {640, 50}, "", 28, TextAnchor::MiddleCenter, kDim);
    ver->gameObject().AddComponent<VersionInfo>()->m_txt = verTxt;
    ver->gameObject().SetActive(true);
}

}  // namespace menupanels
