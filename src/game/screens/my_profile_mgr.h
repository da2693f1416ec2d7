// The profile page: level bar, nickname, picture, flag and the statistics of both ball games; the
// player picks another picture or changes the nickname, both applied to the record at once and sent to
// the server without waiting.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/screens/my_level_gage.h"
#include "game/uimotion/my_action.h"

class PopupName : public MyAction {
public:
    engine::InputField* m_inputName = nullptr;
    std::array<engine::Button*, 2> m_btn{};  // change, close
    engine::GameObject* m_bg = nullptr;      // the panel that slides

    void Awake() override;
    void OnDestroy() override;
    void ShowPopup();
    void HidePopup();
    void ClickChange();
    void ClickClose() { HidePopup(); }

private:
    std::array<engine::Subscription, 2> m_subs{};
};

class MyProfileMgr : public engine::Single<MyProfileMgr, MyAction> {
public:
    MyLevelGage* m_gage = nullptr;
    engine::Text* m_txtName = nullptr;
    engine::Image* m_img = nullptr;
    engine::Image* m_imgFlag = nullptr;
    engine::GameObject* m_popup = nullptr;  // the picture chooser
    PopupName* m_popupName = nullptr;
    engine::GameObject* m_line = nullptr;
    engine::GameObject* m_3ball = nullptr;
    engine::GameObject* m_4ball = nullptr;
    std::vector<engine::Text*>
        m_txt3Ball;  // rank, matches, wins, rate, average, high run, bank shots, points
    std::vector<engine::Text*> m_txt4Ball;  // the same without bank shots

    // A picture choice raised it (the page's own handler runs first); the nickname editor raises the other.
    engine::Event<int> clickPicture;
    engine::Event<> refreshName;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void ClickEditCharacter();
    void ClickEditName();
    void ShowAll();
    bool ChooserOpen() const;

private:
    void OnPicture(int i);
    void CloseChooser();
};

class SelectPicture : public engine::Component {
public:
    int m_iIndex = 1;
    engine::Image* m_img = nullptr;
    engine::Button* m_btn = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Recolour();

private:
    engine::Subscription m_click = 0, m_sub = 0;
};
