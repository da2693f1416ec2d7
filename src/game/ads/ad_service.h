// What a rewarded-video advert network offers the game: initialise with the game's id, load a named
// placement, show it, and say how the showing ended. A real network's client implements AdService and
// reports to the AdListener it is given; HouseAdvert is our own, drawn in the game.
#pragma once

#include <string>

enum class ShowCompletionState { Completed, Skipped, Unknown };

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(const std::string& error) = 0;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, const std::string& error) = 0;
    virtual void OnShowFailure(const std::string& placementId, const std::string& error) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    // Completed only when the viewer watched to the end.
    virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, AdListener& listener) = 0;
    virtual void Load(const std::string& placementId, AdListener& listener) = 0;
    virtual void Show(const std::string& placementId, AdListener& listener) = 0;
};
