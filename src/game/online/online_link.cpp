/*
 * Answers the match's ownership questions from the network client, and passes time-outs and
 * leaving on to the online singletons. A forwarded call does nothing when its singleton does not
 * exist. RecordHit and MissionNextTurn have empty bodies here.
 */
#include "game/online/online_link.h"

#include "engine/net/network_view.h"
#include "game/online/launcher_dangu.h"
#include "game/online/multi_match_flow.h"
#include "game/online/online_views.h"

namespace {

class Online : public MatchLink {
public:
    bool OwnsMatchClock() override { return Owns(online_views::kManager); }
    bool IsMine() override { return Owns(online_views::kCue); }
    // The contacts go to the cue's shot recorder where the shot stream is wired.
    void RecordHit(int, int, int, int, engine::Vector3, engine::Vector3) override {}
    void OnlineTimeOut(GameManager&) override {
        if (MultiMatchFlow::Instance) MultiMatchFlow::Instance->OnlineTimeOut();
    }
    void LeaveRoom(GameManager&) override {
        if (LauncherDangu* l = LauncherDangu::Instance) {
            l->DissConnect();
            l->ReportLeave();
        }
    }
    void MissionNextTurn(GameManager&) override {}

private:
    static bool Owns(uint32_t view) {
        engine::net::NetClient& c = engine::net::Network::Client();
        // The room test comes first, so outside a room the answer is true without asking about the
        // view.
        return !c.InRoom() || c.IsMine(view);
    }
};

}  // namespace

MatchLink& OnlineLink() {
    static Online link;
    return link;
}
