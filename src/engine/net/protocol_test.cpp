#include "engine/net/protocol.h"

#include <gtest/gtest.h>

namespace engine::net::proto {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int x : v) out.push_back(static_cast<uint8_t>(x));
    return out;
}

TEST(Protocol, EveryKindOfMessageSurvivesTheWire) {
    std::vector<ClientMessage> client = {
        Hello{kProtocolVersion, "Mode-Multi-1-FourBall-NormalMode-3"},
        Ping{0xdeadbeef},
        JoinRandom{},
        CreateRoom{2, true, false},
        JoinRoom{"kr-1-00ff"},
        LeaveRoom{},
        SetRoomFlags{false, true},
        Rpc{RpcTarget::AllViaServer,
            4,
            "OnBetChipAni",
            {int32_t(-1), 0.5f, true, std::string("한국"), std::vector<uint8_t>{0, 255, 7}}},
        Instantiate{2001, "prefab/MultiPlayer", {int32_t(1), std::string("Lee")}},
        TransferOwnership{5, 2},
        DestroyAll{},
        Stream{5, {1, 2, 3}},
        JoinRandomOrCreate{CreateRoom{2, true, true}},
    };
    for (const auto& m : client) {
        auto d = DecodeClient(Encode(m));
        ASSERT_TRUE(d.ok) << TypeName(TypeOf(m)) << ": " << d.error;
        EXPECT_EQ(Encode(d.message), Encode(m)) << TypeName(TypeOf(m));
        EXPECT_EQ(d.message.index(), m.index());
    }

    JoinedRoom joined{
        true,    "kr-1-00ff", 2,
        1,       2,           true,
        true,    {1, 2},      {ObjectRecord{1001, 1, "prefab/MultiPlayer", {int32_t(0), std::string("Kim")}}},
        {{5, 2}}};
    std::vector<ServerMessage> server = {
        Welcome{kProtocolVersion, "kr", 3},
        JoinRandomFailed{FailReason::NoOpenRoom},
        joined,
        PlayerLeft{1, 2},
        RpcRelay{2, 4, "MakePlayer", {}},
        Refused{MsgType::DestroyAll, RefuseReason::NotMaster},
        StreamRelay{1, 5, {9, 9}},
        OwnershipChanged{5, 0, 2},
        GoToNode{"10.0.0.2:5055", "kr-1-00ff"},
    };
    for (const auto& m : server) {
        auto d = DecodeServer(Encode(m));
        ASSERT_TRUE(d.ok) << TypeName(TypeOf(m)) << ": " << d.error;
        EXPECT_EQ(Encode(d.message), Encode(m)) << TypeName(TypeOf(m));
    }
    auto d = DecodeServer(Encode(ServerMessage{joined}));
    const auto& j = std::get<JoinedRoom>(d.message);
    EXPECT_EQ(j.players, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(j.objects.size(), 1u);
    EXPECT_EQ(std::get<std::string>(j.objects[0].values[1]), "Kim");
}

TEST(Protocol, LittleEndianLayout) {
    // Ping with stamp 0x01020304: type byte, then the stamp low byte first.
    EXPECT_EQ(Encode(ClientMessage{Ping{0x01020304}}), Bytes({0x02, 0x04, 0x03, 0x02, 0x01}));
    // Rpc to all, view 7, "A", one int 1.
    EXPECT_EQ(Encode(ClientMessage{Rpc{RpcTarget::AllViaServer, 7, "A", {int32_t(1)}}}),
              Bytes({0x20, 1, 7, 0, 0, 0, 1, 0, 'A', 1, 1, 1, 0, 0, 0}));
}

TEST(Protocol, MalformedMessagesAreRejectedWithAReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"unknown type", Bytes({0x7f})},
        {"server message sent by a client", Encode(ServerMessage{Pong{1}})},
        {"cut short", Bytes({0x02, 0x04, 0x03})},
        {"trailing bytes", Bytes({0x10, 0x00})},
        {"empty version", Bytes({0x01, 1, 0, 0, 0})},
        {"string longer than the packet", Bytes({0x12, 0xff, 0xff, 'a'})},
        {"room name over the limit",
         [] {
             auto b = Encode(ClientMessage{JoinRoom{std::string(kMaxRoomName + 1, 'x')}});
             return b;
         }()},
        {"bool out of range", Bytes({0x14, 2, 1})},
        {"no players", Bytes({0x11, 0, 1, 1})},
        {"too many players", Bytes({0x11, 17, 1, 1})},
        {"join-or-create without players", Bytes({0x15, 0, 1, 1})},
        {"join-or-create cut short", Bytes({0x15, 2, 1})},
        {"unknown call target", Bytes({0x20, 2, 7, 0, 0, 0, 1, 0, 'A', 0})},
        {"empty method", Bytes({0x20, 0, 7, 0, 0, 0, 0, 0, 0})},
        {"unknown value type", Bytes({0x20, 0, 7, 0, 0, 0, 1, 0, 'A', 1, 9})},
        {"too many values", Bytes({0x20, 0, 7, 0, 0, 0, 1, 0, 'A', 17})},
        {"negative owner", Bytes({0x22, 5, 0, 0, 0, 0xff, 0xff, 0xff, 0xff})},
        {"stream record over the limit",
         Encode(ClientMessage{Stream{5, std::vector<uint8_t>(kMaxStream + 1)}})},
    };
    for (const auto& c : cases) {
        auto d = DecodeClient(c.bytes);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_FALSE(d.error.empty()) << c.what;
    }
}

TEST(Protocol, ValueLimits) {
    EXPECT_TRUE(WithinLimits({std::vector<uint8_t>(kMaxBytesValue), std::string(kMaxStringValue, 'a')}));
    EXPECT_FALSE(WithinLimits({std::vector<uint8_t>(kMaxBytesValue + 1)}));
    EXPECT_FALSE(WithinLimits(NetValues(kMaxArgs + 1, int32_t(0))));
}

}  // namespace
}  // namespace engine::net::proto
