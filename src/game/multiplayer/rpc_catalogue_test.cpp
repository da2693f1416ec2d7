/*
 * Pins the call table and the argument check without a connection: the first test walks kCalls,
 * the second feeds hand-made calls to Accepts and a player's creation values to Matches.
 */
#include "game/multiplayer/rpc_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using engine::net::NetValues;
using engine::net::RpcCall;

TEST(RpcCatalogue, NamesAreUniqueAndArgumentCountsFit) {
    std::set<std::string_view> names;
    for (const auto& e : rpc_catalogue::kCalls) {
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_LE(e.argCount, e.args.size()) << e.name;
        // Find returns the first entry of a name, so comparing addresses also catches a later
        // duplicate.
        EXPECT_EQ(rpc_catalogue::Find(e.name), &e);
    }
    EXPECT_EQ(rpc_catalogue::Find("SendMoveDatа"), nullptr);  // a look-alike letter
    EXPECT_EQ(rpc_catalogue::Find("RpcChangeTurn")->target, engine::net::RpcTarget::Others);
    EXPECT_EQ(rpc_catalogue::Find("SendEmoticon")->target, engine::net::RpcTarget::AllViaServer);
}

// The refused rows cover missing, surplus and wrongly typed arguments and an unknown name. Nothing
// is converted: an int sent for RpcChangeTurn has index 0 where Bool needs 2.
TEST(RpcCatalogue, IncomingCallsAreCheckedAgainstTheirEntry) {
    struct Case {
        const char* method;
        NetValues args;
        bool accepted;
    } cases[] = {
        {"SendMoveData", {std::vector<uint8_t>{1, 2}}, true},
        {"SendMoveData", {}, false},
        {"SendMoveData", {std::string("xx")}, false},
        {"RpcChangeTurn", {true}, true},
        {"RpcChangeTurn", {int32_t(1)}, false},
        {"MuliBallInitPos", {int32_t(-1), int32_t(0), int32_t(1)}, true},
        {"MuliBallInitPos", {int32_t(-1), int32_t(0)}, false},
        {"MuliBallInitPos", {int32_t(-1), int32_t(0), int32_t(1), int32_t(1)}, false},
        {"SendEmoticon", {int32_t(1), 2.0f}, false},
        {"MakePlayer", {}, true},
        {"Unknown", {}, false},
    };
    for (auto& c : cases) {
        RpcCall call;
        call.method = c.method;
        call.args = c.args;
        EXPECT_EQ(rpc_catalogue::Accepts(call), c.accepted) << c.method << " with " << c.args.size();
    }
    NetValues player{int32_t(0), std::string("kim"), int32_t(3),   int32_t(2),
                     int32_t(7), std::string("kr"),  int32_t(1001)};
    EXPECT_TRUE(rpc_catalogue::Matches(player, rpc_catalogue::kPlayerValues.data(), 7));
    // Slot 5 is the country code, a string of index 3; an int there has index 0, and one wrong
    // kind fails the whole list.
    player[5] = int32_t(82);
    EXPECT_FALSE(rpc_catalogue::Matches(player, rpc_catalogue::kPlayerValues.data(), 7));
}

}  // namespace
