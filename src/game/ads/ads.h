// The rewarded adverts: one service for the whole run, one placement kept loaded, and the reward the
// requester asked for once an advert was watched to the end.
//   kind 0 (the mission list): refill stage m_iReward and start it from the menu;
//   kind 1 (the mission result screen): restart the current stage with full tries.
// After every reward the advert counter (global::iAdCount) starts again from 0. A skipped or failed
// advert gives nothing and keeps the counter, so the next request needs an advert again.
#pragma once

#include <memory>
#include <string>

#include "engine/core/singleton.h"
#include "game/ads/ad_service.h"

// The menu that starts a stage (MenuMgr while the Menu scene is loaded).
class MissionMenu {
public:
    virtual ~MissionMenu() = default;
    virtual void ClickMissionSelect(int s) = 0;
};

class Ads : public engine::PersistentService<Ads>, public AdListener {
public:
    static inline MissionMenu* menu = nullptr;

    int m_iType = 0;
    int m_iReward = 0;
    bool m_bInitAds = false;
    int retryAttempt = 0;  // not used
    std::string placementId = "Rewarded_Android";
    std::string gameId;  // the preference "AdsGameId", else kDefaultGameId
    bool m_bTitle = false;

    static constexpr const char* kGameIdPref = "AdsGameId";
    static constexpr const char* kDefaultGameId = "house-billiards-1";

    Ads();
    ~Ads() override;
    // Another network in place of the house advert (before Start).
    void SetService(std::unique_ptr<AdService> service);
    AdService* Service() const { return m_service.get(); }

    void ServiceAwake() override;
    void Start() override;

    void InitAds();
    int ShowAds(int iType, int iReward, bool bTitle);
    void HideAds() {}
    void Reward();

    // AdListener
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& error) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, const std::string& error) override;
    void OnShowFailure(const std::string& placementId, const std::string& error) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, ShowCompletionState state) override;

private:
    std::unique_ptr<AdService> m_service;
};
