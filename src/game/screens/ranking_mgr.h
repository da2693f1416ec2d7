// The ranking page: a ball-game tab row and a period tab row choose a board; the list shows up to 50
// rows of it through a small row recycler, the player's own row sits below. Each board is asked of the
// server at most once per visit of the menu.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

class ItemRank;

class RankScroll : public engine::Component {
public:
    // Builds one row under the content (the row template).
    std::function<ItemRank*(engine::Transform* content, int k)> m_item;
    engine::ScrollRect* m_scroll = nullptr;
    engine::RectTransform* m_content = nullptr;
    float m_ScrollHeight = 372.3f;
    std::vector<ItemRank*> m_listItem;  // slot k: row k or null
    int m_iItemMax = 50;
    float m_height = 96;
    int m_iCount = 8;
    int m_iOldNum = 0;
    int m_iOldCount = 0;
    float m_oldy = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnScroll();
    void ChangeTab();
    void Refresh();
    void DeleteAllItems();
    int LiveRows() const;

private:
    void Create(int k);
    void Destroy(int k);
    engine::Subscription m_sub = 0;
    engine::Subscription m_subRefresh = 0;
};

class ItemRank : public engine::Component {
public:
    int m_iIndex = 0;
    engine::Image* m_imgFlag = nullptr;
    std::array<engine::Text*, 5> m_txt{};  // rank, name, wins, average, points
    engine::Image* m_img = nullptr;

    void Refresh();
    void SetRank(int iRank, const std::string& strFlag, const std::string& strName, int64_t iWin, float fEver,
                 int64_t iScore);
};

class RankingTab : public engine::Component {
public:
    int m_iIndex = 0;
    int m_iType = 0;  // 0 ball game, 1 period
    engine::Button* m_btn = nullptr;
    engine::Text* m_txt = nullptr;
    engine::Image* m_img = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnSelect(int i);

private:
    engine::Subscription m_click = 0, m_sub = 0;
};

class RankingMgr : public engine::Single<RankingMgr> {
public:
    // Period tab -> the period the server knows (1 weekly, 2 monthly).
    static constexpr std::array<int, 3> kPeriodOfTab = {0, 2, 1};

    int m_iIndexTabTop = 0;
    int m_iIndexTabMid = 0;
    RankScroll* m_rankScroll = nullptr;
    ItemRank* m_myRankItem = nullptr;
    std::array<std::array<bool, 3>, 2> m_bLoadData{};  // [ball game, period]: asked already
    std::vector<RankingTab*> m_tabsMid;                // their labels follow the period texts

    engine::Event<int> OnClickTabTop;  // the tabs recolour on these
    engine::Event<int> OnClickTabMid;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void ClickTabTop(int i);
    void ClickTabMid(int i);
    void LoadMyRank();
    void LoadRank();
    void RefreshMyRank();
    void RefreshTabDay();
    int Mode() const { return m_iIndexTabTop; }
    int Period() const { return kPeriodOfTab[static_cast<size_t>(m_iIndexTabMid)]; }

private:
    engine::Subscription m_day = 0;
};
