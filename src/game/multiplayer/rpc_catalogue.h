// Every remote call of the match, who sends it, to whom, and what it carries; the networked object
// the seats create; and what is written per network tick. Receivers check an incoming call against
// its entry before acting on it, since the arguments come from the other device.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "engine/net/net_types.h"

namespace rpc_catalogue {

// Argument kinds, the index of each in engine::net::NetValue.
enum class Arg : size_t { Int = 0, Float = 1, Bool = 2, String = 3, Bytes = 4 };

// The networked object that sends (and receives) the call.
enum class Sender { Launcher, Cue, Manager, Player, PlayerOrManager };

struct Entry {
    std::string_view name;
    Sender sender;
    engine::net::RpcTarget target;
    std::array<Arg, 3> args;
    size_t argCount;
    std::string_view receiverDoes;
};

using engine::net::RpcTarget;

inline constexpr std::array<Entry, 8> kCalls{{
    {"MakePlayer",
     Sender::Launcher,
     RpcTarget::AllViaServer,
     {},
     0,
     "seat from the player list, GameManager.CreatePlayerMulti(seat)"},
    {"SendMoveData",
     Sender::Cue,
     RpcTarget::Others,
     {Arg::Bytes},
     1,
     "append one shot record to the replay queue"},
    {"RpcChangeTurn",
     Sender::Cue,
     RpcTarget::Others,
     {Arg::Bool},
     1,
     "CueController.RpcChangeTurn(bTurnChange)"},
    {"MuliBallInitPos",
     Sender::Manager,
     RpcTarget::Others,
     {Arg::Int, Arg::Int, Arg::Int},
     3,
     "place balls 0 to 2 at the drawn offsets and show them"},
    {"MultiTimeOut", Sender::Manager, RpcTarget::AllViaServer, {}, 0, "GameManager.MultiTimeOut()"},
    {"OnSendRematch",
     Sender::Manager,
     RpcTarget::AllViaServer,
     {Arg::Int},
     1,
     "GameManager.OnSendRematch(seat)"},
    {"OnBetChipAni",
     Sender::PlayerOrManager,
     RpcTarget::AllViaServer,
     {Arg::Int},
     1,
     "stake chips fly from the seat's side"},
    {"SendEmoticon",
     Sender::Manager,
     RpcTarget::AllViaServer,
     {Arg::Int, Arg::Int},
     2,
     "GameManager.SendEmoticon(seat, number)"},
}};

// The seat's networked player object and its creation values, in order.
inline constexpr std::string_view kPlayerPrefab = "prefab/MultiPlayer";
inline constexpr std::array<Arg, 7> kPlayerValues{Arg::Int, Arg::String, Arg::Int, Arg::Int,
                                                  Arg::Int, Arg::String, Arg::Int};
inline constexpr std::array<std::string_view, 7> kPlayerValueNames{
    "seat", "name", "picture number", "cue number", "level", "country code", "server member id"};

// Per network tick the manager object's owner writes one 32-bit integer: m_iTimeCount, in seconds.
inline constexpr std::array<Arg, 1> kManagerTick{Arg::Int};

const Entry* Find(std::string_view name);

// Whether values have exactly the kinds, in order.
bool Matches(const engine::net::NetValues& values, const Arg* kinds, size_t count);

// Whether an incoming call is one of ours, with the arguments its entry names. Anything else is
// refused before a handler sees it.
bool Accepts(const engine::net::RpcCall& call);

}  // namespace rpc_catalogue
