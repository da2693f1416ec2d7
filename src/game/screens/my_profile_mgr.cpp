/*
 * Fills the profile page from MyInfo::current and applies the player's changes of name and
 * picture. Either change is written to MyInfo and passed to ServerMgr, and no reply is awaited.
 * The events clickPicture and refreshName tie the parts together: choices and the editor raise
 * them, the page's handlers update its own widgets and the top bar, and every SelectPicture
 * recolours itself from the stored picture. Handlers read MyInfo rather than carry the data, so it
 * has to be changed before they run.
 */
#include "game/screens/my_profile_mgr.h"

#include <cstdio>
#include <string>

#include "game/player/my_info.h"
#include "game/screens/flag_image.h"
#include "game/screens/top_my_info.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/number_text.h"

using namespace engine;

namespace {

std::string Fixed3(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
}

// Text made only of white space comes back empty, which ClickChange treats as no name.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

void RefreshTop() {
    TopMyInfo::refresh();
}

}  // namespace

// ---- the nickname editor

void PopupName::Awake() {
    if (m_btn[0]) m_subs[0] = m_btn[0]->onClick.Subscribe([this] { ClickChange(); });
    if (m_btn[1]) m_subs[1] = m_btn[1]->onClick.Subscribe([this] { ClickClose(); });
}

void PopupName::OnDestroy() {
    for (size_t k = 0; k < 2; ++k)
        if (m_btn[k]) m_btn[k]->onClick.Unsubscribe(m_subs[k]);
}

void PopupName::ShowPopup() {
    if (!m_bg) return;
    gameObject().SetActive(true);
    if (m_inputName && MyInfo::current) m_inputName->SetTextWithoutNotify(MyInfo::current->Info.name);
    m_bg->transform().SetLocalPosition({0, -311, 0});
    MoveTo(m_bg, 0, 0, 0, 0.2f, 0, 0, EaseAct::EaseSineOut);
}

void PopupName::HidePopup() {
    if (!m_bg) return;
    MoveTo(m_bg, 0, -311, 0, 0.1f, 0, 0, EaseAct::none, [this](float, int, GameObject*, bool done) {
        // Hides the editor only after a completed slide, so an interrupted one leaves it active.
        if (done) gameObject().SetActive(false);
    });
}

void PopupName::ClickChange() {
    const std::string name = m_inputName ? Trim(m_inputName->text()) : "";
    // A blank name changes nothing and is not sent; the editor just closes.
    if (!name.empty()) {
        if (ServerMgr::Instance) ServerMgr::Instance->SetNickName(name);
        if (MyInfo::current) MyInfo::current->ChangeName(name);
        // Comes after ChangeName because the page's handler reads the name back from MyInfo.
        if (MyProfileMgr::Instance) MyProfileMgr::Instance->refreshName();
    }
    HidePopup();
}

// ---- the page

void MyProfileMgr::Awake() {
    // Subscribed in Awake, ahead of the choices, which subscribe in Start. OnPicture thus stores
    // the new picture before any choice compares itself with it.
    clickPicture.Subscribe([this](int i) { OnPicture(i); });
    refreshName.Subscribe([this] {
        if (m_txtName && MyInfo::current) m_txtName->text = MyInfo::current->Info.name;
        RefreshTop();
    });
}

void MyProfileMgr::Start() {
    ShowAll();
}

void MyProfileMgr::OnEnable() {
    ShowAll();
}

void MyProfileMgr::ShowAll() {
    const MyInfo* me = MyInfo::current.get();
    if (!me) return;
    ShowPlayer(m_gage, m_txtName, m_img);
    flagimage::Show(m_imgFlag, me->GetFlag(), 2);

    // The values follow the order of the text widgets. The bank shots go in just before the
    // points, so the first game has eight values and the second seven; surplus widgets keep their
    // text. A rank of 0 or less shows as a dash.
    auto fill = [](const Record& r, const std::vector<Text*>& txt, bool bank) {
        std::vector<std::string> v = {r.iRank <= 0 ? "-" : numtext::Grouped(r.iRank),
                                      numtext::Grouped(r.iTotal),
                                      numtext::Grouped(r.iWin),
                                      numtext::Fixed0(r.fPercent) + "%",
                                      Fixed3(r.fEver),
                                      std::to_string(r.iHighrun)};
        if (bank) v.push_back(numtext::Grouped(r.iDoublePoint));
        v.push_back(numtext::Grouped(r.iScore));
        for (size_t k = 0; k < txt.size() && k < v.size(); ++k)
            if (txt[k]) txt[k]->text = v[k];
    };
    fill(me->record[0], m_txt3Ball, true);
    fill(me->record[1], m_txt4Ball, false);
}

bool MyProfileMgr::ChooserOpen() const {
    // The chooser rests at x 0 when open and -1028 when closed, so during a slide the answer
    // depends on which side of -500 it is.
    return m_popup && m_popup->transform().localPosition().x > -500;
}

void MyProfileMgr::CloseChooser() {
    if (m_popup) MoveTo(m_popup, -1028, 0, 0, 0.2f);
    if (m_line) MoveTo(m_line, 0, -260, 0, 0.2f);
}

void MyProfileMgr::ClickEditCharacter() {
    if (ChooserOpen()) {
        CloseChooser();
        return;
    }
    if (m_popup) {
        // Both parts are put at their starting places first, since CloseChooser leaves the line at
        // -260, below its resting place, while it has to enter from 225.
        m_popup->transform().SetLocalPosition({-1029, 0, 0});
        MoveTo(m_popup, 0, 0, 0, 0.3f, 0.2f, 0, EaseAct::EaseSineOut);
    }
    if (m_line) {
        m_line->transform().SetLocalPosition({0, 225, 0});
        MoveTo(m_line, 0, 0, 0, 0.3f, 0, 0, EaseAct::EaseBackOut);
    }
}

void MyProfileMgr::ClickEditName() {
    if (m_popupName) m_popupName->ShowPopup();
}

void MyProfileMgr::OnPicture(int i) {
    const std::string pic = "image/character/pic_" + std::to_string(i);
    // If there is no such sprite the page keeps the old image, but the choice is still stored and
    // sent.
    if (m_img && Image::HasSprite(pic)) m_img->sprite = pic;
    if (MyInfo::current) MyInfo::current->ChangePicture(i);
    RefreshTop();
    CloseChooser();
    if (ServerMgr::Instance) ServerMgr::Instance->SelectPicture(i);
}

// ---- picture choices

void SelectPicture::Awake() {
    if (m_btn)
        m_click = m_btn->onClick.Subscribe([this] {
            GlobalSound::PlaySnd(SNDUI::CLICK, 1);
            if (MyProfileMgr::Instance) MyProfileMgr::Instance->clickPicture(m_iIndex);
        });
}

void SelectPicture::Start() {
    // Needs the page's Instance to exist by now; without it the choice is coloured once and does
    // not follow later picks.
    if (MyProfileMgr::Instance)
        m_sub = MyProfileMgr::Instance->clickPicture.Subscribe([this](int) { Recolour(); });
    Recolour();
}

void SelectPicture::OnDestroy() {
    if (m_btn) m_btn->onClick.Unsubscribe(m_click);
    if (MyProfileMgr::Instance) MyProfileMgr::Instance->clickPicture.Unsubscribe(m_sub);
}

void SelectPicture::Recolour() {
    // Ignores the index carried by the event and compares with the stored picture, so the same
    // code serves the first drawing and each later pick.
    const bool mine = MyInfo::current && MyInfo::current->Info.iPic == m_iIndex;
    if (m_img) m_img->color = mine ? Color::white() : Color{0, 0, 0, 1};
}
