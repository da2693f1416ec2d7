// The match controller's online share, on the GameManager's object: the seats' networked player
// objects, leaving and rejoining practice while waiting, the match start after the ready hand-shake,
// the online time-out, emoticons, the rematch and the chip settlement when the player leaves. Its
// remote calls go through the match link's manager channel; every incoming one is checked against the
// catalogue and against the seat of the device that sent it.
#pragma once

#include <array>

#include "engine/core/singleton.h"
#include "engine/net/net_types.h"

namespace engine::net {
class NetworkView;
}
class GameManager;
class MultiPlayer;
class OnlineLink;

class MultiMatchFlow : public engine::Single<MultiMatchFlow> {
public:
    std::array<engine::GameObject*, 2> m_player{};  // the seats' networked player objects
    std::array<MultiPlayer*, 2> m_multiPlayer{};
    std::array<int, 2> m_seatIdx{};      // the seats' server member ids, kept when an object goes
    int m_iStakeCharges = 0;             // stakes this device charged (one per match)
    std::array<int, 2> m_iChipsShown{};  // stake animations shown here, by seat

    // The stake of the chosen room.
    static int Stake();
    static bool Connected();

    void CreatePlayerMulti(int seat);
    void MultiBallInit(bool bFirstPractice);
    void MultiPracticeGame();
    void MultiStartGame();
    void ClickEmoticon(int n);
    void SendEmoticon(int seat, int n);
    void SendRematch(int seat);
    void OnSendRematch(int seat);
    void OnBetChipAni(int seat);
    void OnClickMultiOK();
    // The stake of this device, charged once per match; on success the seat's chips fly everywhere
    // through `view` (the seat's player object), or through the manager after a rematch (null).
    void ChargeStake(engine::net::NetworkView* view);
    // The other player is gone: nothing more of the shot stream is sent or replayed.
    void StopShotStream();
    OnlineLink* Link() const { return m_link; }

    void Awake() override;
    void Start() override;

private:
    engine::Routine EmptySeat();
    engine::Routine TimeMultiRematch();
    // Seat of the device that sent a call; -1 when it is not in the room.
    static int SenderSeat(int actor);
    GameManager* Gm() const;
    OnlineLink* m_link = nullptr;
};
