// The game's own rewarded advert: a full-screen card for the game (its table, its balls, a line about
// the shop) over whatever is showing, with a short countdown. The close button appears late; closing
// before the countdown ends reports Skipped, closing after it Completed.
#pragma once

#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "game/ads/ad_service.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class HouseAdvertPanel;

class HouseAdvert : public AdService {
public:
    static constexpr float kLength = 5;      // seconds to watch for the reward
    static constexpr float kCloseAt = 3.5f;  // the close button shows from here

    ~HouseAdvert() override;
    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode, AdListener& listener) override;
    void Load(const std::string& placementId, AdListener& listener) override;
    void Show(const std::string& placementId, AdListener& listener) override;

    // The panel while an advert is showing (tests and screenshots reach its close button here).
    HouseAdvertPanel* Showing() const { return m_panel; }

private:
    friend class HouseAdvertPanel;
    void Closed(HouseAdvertPanel* panel, ShowCompletionState state);
    bool m_init = false;
    std::set<std::string> m_loaded;
    HouseAdvertPanel* m_panel = nullptr;
};

class HouseAdvertPanel : public engine::Component {
public:
    engine::Text* m_txtCount = nullptr;
    engine::GameObject* m_close = nullptr;
    engine::Button* m_btnClose = nullptr;
    float m_fElapsed = 0;

    ~HouseAdvertPanel() override;
    bool Finished() const { return m_fElapsed >= HouseAdvert::kLength; }
    void Update() override;
    void OnClickClose();
    void OnClickPlay();

private:
    friend class HouseAdvert;
    HouseAdvert* m_owner = nullptr;
    std::string m_placement;
    AdListener* m_listener = nullptr;
    void Refresh();
};
