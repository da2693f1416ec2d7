// Matchmaking of the Game scene: connects to the realtime service with a version string that names the
// rule set, game type and room level (so only players who chose the same meet), joins an open room of
// two or opens one and waits, starts the match once the room is full ("MakePlayer" from the room's
// master) and reports when the other player leaves or the connection drops. Does nothing in mission
// and practice games.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/singleton.h"
#include "engine/net/net_listener.h"
#include "engine/net/net_types.h"

namespace engine {
class Text;
namespace net {
class NetClient;
class NetworkView;
}  // namespace net
}  // namespace engine

class LauncherDangu : public engine::Single<LauncherDangu>, public engine::net::NetListener {
public:
    // Region codes by the stored index under the preference "server".
    static constexpr std::array<const char*, 14> m_server{"auto", "eu", "us", "usw", "cae", "asia", "jp",
                                                          "au",   "sa", "in", "ru",  "rue", "kr",   "cn"};
    static constexpr const char* kRegionPref = "server";
    static constexpr uint32_t kDisconnectTimeoutMs = 10000;
    static constexpr uint32_t kBackgroundKeepAliveMs = 10000;

    uint8_t maxPlayersPerRoom = 2;
    bool isConnecting = false;
    bool m_bStartPlay = false;
    engine::Text* m_txtMsg = nullptr;

    // "Mode-Multi-{MultiVersion}-{GameMode}-{GameType}-{room}" of the current choice.
    static std::string VersionString();
    // The fixed region of a stored index: empty (the service picks the best) unless 1 to 12.
    static std::string RegionOf(int stored);
    // What the game server is told of the players online: below 2 counts as 1.
    static int ReportedCount(int connected) { return connected < 2 ? 1 : connected; }
    // The seat of an actor: its place in the room's player list, 0 when it is not there.
    int SeatOf(int actor) const;
    const std::string& FixedRegion() const { return m_fixedRegion; }

    bool Connect(bool bForce);
    void DissConnect();
    void ClickCancel() { DissConnect(); }
    void ShowPopup() { Connect(false); }
    void CreateRoom();
    // Into an open room of this version, or a new one when there is none: one request of the service.
    void JoinOrCreate();
    void SendCreatePlayer();
    void MakePlayer();
    // Tells the game server this player left the mode and room: once per connection that reached the
    // service (a lost connection and the exit button after it report one leave, not two).
    void ReportLeave();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Realtime events.
    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(engine::net::FailReason) override;
    void OnCreateRoomFailed(engine::net::FailReason) override;
    void OnJoinedRoom() override;
    void OnPlayerEntered(int actor) override;
    void OnPlayerLeft(int actor) override;
    void OnDisconnected(engine::net::DisconnectCause cause) override;

private:
    engine::Routine StartConnect();
    engine::net::RoomOptions Options() const;
    void Status(const std::string& text);
    engine::net::NetClient& Client() const;

    std::string m_fixedRegion;
    engine::net::NetworkView* m_view = nullptr;
    bool m_bListening = false;
    bool m_bLeavePending = false;
};
