// The region of the realtime multiplayer service, chosen with left and right buttons and stored
// under the preference "server" (0 is automatic). Matchmaking reads the stored index.
#pragma once

#include <array>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class ServerSelect : public engine::Component {
public:
    static constexpr const char* kPref = "server";
    // The last index the buttons reach; "SERVER_cn" has a label but is not offered.
    static constexpr int kLast = 12;
    static inline const std::array<const char*, 14> m_server = {
        "SERVER_auto", "SERVER_eu", "SERVER_us", "SERVER_usw", "SERVER_cae", "SERVER_asia", "SERVER_jp",
        "SERVER_au",   "SERVER_sa", "SERVER_in", "SERVER_ru",  "SERVER_rue", "SERVER_kr",   "SERVER_cn"};

    engine::Text* m_txtServer = nullptr;
    engine::Button* m_btnLeft = nullptr;
    engine::Button* m_btnRigth = nullptr;
    engine::Button* m_btnCenter = nullptr;
    int m_iSelectServer = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void ClickLeft();
    void ClickRight();
    void ChangeLanguage();

private:
    void Store();
    void Relabel();
    std::array<engine::Subscription, 3> m_subs{};
};
