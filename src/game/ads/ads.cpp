/*
 * Runs the cycle of a rewarded advert, as both the caller of the advert service and its listener.
 * Start initialises the service, the success callback loads the placement, ShowAds shows it, and
 * the end of the showing pays the reward and loads again. ShowAds only stores what was asked for;
 * Reward reads it once the showing completes.
 */
#include "game/ads/ads.h"

#include <spdlog/spdlog.h>

#include "engine/core/prefs.h"
#include "game/ads/house_advert.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/mission_info.h"

Ads::Ads() : m_service(std::make_unique<HouseAdvert>()) {}

Ads::~Ads() = default;

// Clears the ready flag along with the old service, so ShowAds shows nothing until InitAds has run
// on the new one.
void Ads::SetService(std::unique_ptr<AdService> service) {
    m_service = std::move(service);
    m_bInitAds = false;
}

void Ads::ServiceAwake() {
    gameId = engine::Prefs::GetString(kGameIdPref, kDefaultGameId);
}

void Ads::Start() {
    if (!IsDuplicate()) InitAds();
}

void Ads::InitAds() {
    m_bTitle = true;
    if (m_service && m_service->IsSupported()) {
        m_service->Initialize(gameId, false, *this);
        m_bInitAds = true;
    } else {
        m_bInitAds = false;
    }
}

int Ads::ShowAds(int iType, int iReward, bool bTitle) {
    m_iType = iType;
    m_iReward = iReward;
    m_bTitle = bTitle;
    if (!m_service || !m_bInitAds) {
        spdlog::warn("adverts: no advert service; no reward");
        return 0;
    }
    m_service->Show(placementId, *this);
    return 0;
}

void Ads::Reward() {
    if (m_iType == 1) {
        if (GameManager* gm = GameManager::Instance) gm->OnClickMissionRestart();
    } else if (m_iType == 0) {
        // The refill and iMissionPlay come before the menu call, so both are in place when the
        // stage is started.
        if (MissionInfo::current) MissionInfo::current->ResetEnergy(m_iReward);
        global::iMissionPlay = m_iReward;
        if (menu) menu->ClickMissionSelect(m_iReward);
    }
    global::AdsCountReset();
}

void Ads::OnInitializationComplete() {
    spdlog::info("adverts: ready ({})", gameId);
    if (m_service) m_service->Load(placementId, *this);
}

void Ads::OnInitializationFailed(const std::string& error) {
    spdlog::warn("adverts: the service did not start: {}", error);
}

void Ads::OnAdLoaded(const std::string& id) {
    spdlog::info("adverts: {} loaded", id);
}

void Ads::OnAdFailedToLoad(const std::string& id, const std::string& error) {
    spdlog::warn("adverts: {} did not load: {}", id, error);
}

void Ads::OnShowFailure(const std::string& id, const std::string& error) {
    spdlog::warn("adverts: {} did not show: {}", id, error);
}

void Ads::OnShowStart(const std::string& id) {
    spdlog::info("adverts: {} showing", id);
}

void Ads::OnShowClick(const std::string& id) {
    spdlog::info("adverts: {} clicked", id);
}

void Ads::OnShowComplete(const std::string& id, ShowCompletionState state) {
    spdlog::info("adverts: {} ended, {}", id,
                 state == ShowCompletionState::Completed ? "watched" : "not watched");
    if (state == ShowCompletionState::Completed) Reward();
    // Showing uses up the loaded placement in the house advert, so it is loaded again after a skip
    // as well as after a reward.
    if (m_service) m_service->Load(placementId, *this);
}
