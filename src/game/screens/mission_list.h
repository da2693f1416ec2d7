// The mission list: a horizontally scrolled row of stage balls. Only the items in view exist; they are
// made and destroyed as the list scrolls (MissionScorll), each showing its stage's state (MissionItem).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

struct MStat {
    enum : int { Lock = 0, Active = 1, Completed = 2 };
};

class MissionItem : public engine::Component {
public:
    int m_iIndex = 0;  // zero-based stage
    engine::Image* m_shine = nullptr;
    engine::Image* m_ball = nullptr;
    engine::Text* m_txt = nullptr;
    engine::Text* m_txtReward = nullptr;
    engine::Image* m_chipImg = nullptr;
    engine::Button* m_btn = nullptr;
    std::vector<engine::GameObject*> m_life;  // try icons
    int m_iStat = MStat::Lock;
    // Entry 0 for Lock, 3 for Active, 4 for Completed.
    std::array<engine::Color, 5> m_colors{};

    void Start() override;
    void Refresh();
    void OnClick();

private:
    engine::Subscription m_click = 0;
};

// Makes the list's items; the template is a factory building one item under the content.
class MissionScorll : public engine::Component {
public:
    std::function<MissionItem*(engine::Transform* content, int stage)> m_item;
    float m_ScrollWidth = 400;
    std::vector<MissionItem*> m_listItem;  // one slot per stage, null when not made
    int m_iItemMax = 50;
    float m_width = 550;
    int m_iCount = 7;
    int m_iOldNum = -1;
    int m_iOldCount = -1;
    float m_oldx = 0;
    engine::ScrollRect* m_scroll = nullptr;
    engine::RectTransform* m_content = nullptr;

    void Awake() override;
    void OnScroll();
    // Redraws every live item (after mission progress or the language changed).
    void RefreshItems();
    // The first item that should exist for the content's x.
    int FirstVisible(float x) const;

private:
    void Make(int k);
    engine::Subscription m_sub = 0;
    bool m_made = false;
};

class MenuMission : public MyAction {
public:
    engine::GameObject* m_panel = nullptr;       // shown and hidden
    engine::GameObject* contents = nullptr;      // slides in
    engine::RectTransform* m_objBall = nullptr;  // the list's content
    MissionScorll* m_scroll = nullptr;

    void Show(float d);
    void Hide();
};
