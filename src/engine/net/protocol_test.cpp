/*
 * Pins the realtime wire format: exact bytes for a table of messages, round trips through encoder
 * and decoder, and rejection of malformed input. Each table message is paired by position with a
 * hex string, and CheckWire takes the pair through both the fresh and the reusing forms of
 * encoding and decoding. Messages are compared by encoding them again, because the message structs
 * define no equality; a few tests also read decoded fields directly.
 */
#include "engine/net/protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::net::proto {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int x : v) out.push_back(static_cast<uint8_t>(x));
    return out;
}

// One of every message, with every kind of value and the fields at telling values.
std::vector<ClientMessage> ClientTable() {
    // Entry i is checked against entry i of kClientWire, so a new message goes into both at the
    // same place. Paired flags differ, as in SetRoomFlags{false, true} giving 14 00 01, so swapped
    // fields would show. The two calls in a row make a kept Rpc shrink from five values to one.
    return {
        Hello{kProtocolVersion, "Mode-Multi-1-FourBall-NormalMode-3"},
        Ping{0xdeadbeef},
        JoinRandom{},
        CreateRoom{16, false, true},
        JoinRoom{"kr-1-00ff"},
        LeaveRoom{},
        SetRoomFlags{false, true},
        Rpc{RpcTarget::AllViaServer,
            4,
            "OnBetChipAni",
            {int32_t(-2), -0.25f, true, std::string("한국"), std::vector<uint8_t>{0, 255, 7}}},
        Rpc{RpcTarget::Others, 7, "SendMoveData", {std::vector<uint8_t>{}}},
        Instantiate{2001, "prefab/MultiPlayer", {int32_t(1), std::string("Lee")}},
        TransferOwnership{5, 2},
        DestroyAll{},
        Stream{0x01020304, {1, 2, 3}},
        JoinRandomOrCreate{CreateRoom{2, true, false}},
    };
}

// Matches kServerWire entry for entry. Welcome here and Hello in the client table carry
// kProtocolVersion, so raising it changes their bytes and the hex has to follow. The count 0x10203
// goes out as 03 02 01 00, which makes the byte order visible.
std::vector<ServerMessage> ServerTable() {
    return {
        Welcome{kProtocolVersion, "kr", 0x10203},
        Pong{7},
        JoinRandomFailed{FailReason::NoOpenRoom},
        CreateRoomFailed{FailReason::BadOptions},
        JoinRoomFailed{FailReason::Closed},
        JoinedRoom{true,
                   "kr-1-00ff",
                   2,
                   1,
                   2,
                   false,
                   true,
                   {1, 2},
                   {ObjectRecord{1001, 1, "prefab/MultiPlayer", {int32_t(0), std::string("Kim")}}},
                   {{5, 2}}},
        LeftRoom{},
        PlayerEntered{3},
        PlayerLeft{1, 2},
        RoomFlagsChanged{true, false},
        RpcRelay{2, 4, "MakePlayer", {false, 1.5f}},
        Instantiated{ObjectRecord{2001, 2, "prefab/Ball", {}}},
        OwnershipChanged{5, 0, 2},
        DestroyedAll{1},
        StreamRelay{1, 5, {9, 9}},
        Refused{MsgType::DestroyAll, RefuseReason::NotMaster},
        GoToNode{"10.0.0.2:5055", "kr-1-00ff"},
    };
}

// Turns two digits at a time into a byte, so "02ef" gives 0x02, 0xef. p[0] is tested before p[1],
// so the loop stops at the terminator without reading past it, and a lone last digit is dropped.
std::vector<uint8_t> Hex(const char* hex) {
    std::vector<uint8_t> out;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

// The bytes on the wire for the tables above, as clients already in players' hands send and expect them.
const char* const kClientWire[] = {
    "01030022004d6f64652d4d756c74692d312d466f757242616c6c2d4e6f726d616c4d6f64652d33",  // Hello
    "02efbeadde",                                                                      // Ping
    "10",                                                                              // JoinRandom
    "11100001",                                                                        // CreateRoom
    "1209006b722d312d30306666",                                                        // JoinRoom
    "13",                                                                              // LeaveRoom
    "140001",                                                                          // SetRoomFlags
    "2001040000000c004f6e42657443686970416e690501feffffff02000080be0301040600ed959ceab5ad05030000ff0"
    "7",                                                                           // Rpc
    "2000070000000c0053656e644d6f76654461746101050000",                            // Rpc
    "21d107000012007072656661622f4d756c7469506c617965720201010000000403004c6565",  // Instantiate
    "220500000002000000",                                                          // TransferOwnership
    "23",                                                                          // DestroyAll
    "24040302010300010203",                                                        // Stream
    "15020100",                                                                    // JoinRandomOrCreate
};
// JoinedRoom reads: type 93, created 01, the name behind a two-byte length, actor 2 and master 1
// in four bytes each, maxPlayers 02, open 00, visible 01. The number of players takes one byte,
// the numbers of objects and owners two each. View id 1001 is 0x3e9 and appears as e9 03 00 00.
const char* const kServerWire[] = {
    "81030002006b7203020100",  // Welcome
    "8207000000",              // Pong
    "9001",                    // JoinRandomFailed
    "9106",                    // CreateRoomFailed
    "9204",                    // JoinRoomFailed
    "930109006b722d312d3030666602000000010000000200010201000000020000000100e90300000100000012007072656661622f"
    "4d756c7469506c617965720201000000000403004b696d01000500000002000000",  // JoinedRoom
    "94",                                                                  // LeftRoom
    "9503000000",                                                          // PlayerEntered
    "960100000002000000",                                                  // PlayerLeft
    "970100",                                                              // RoomFlagsChanged
    "a002000000040000000a004d616b65506c61796572020300020000c03f",          // RpcRelay
    "a1d1070000020000000b007072656661622f42616c6c00",                      // Instantiated
    "a2050000000000000002000000",                                          // OwnershipChanged
    "a301000000",                                                          // DestroyedAll
    "a4010000000500000002000909",                                          // StreamRelay
    "a52302",                                                              // Refused
    "980d0031302e302e302e323a3530353509006b722d312d30306666",              // GoToNode
};

// Every message through both encoders and both decoders: the kept buffer and the kept message are
// reused from message to message, after a large one, so nothing of an earlier message may leak in.
template <typename Message, size_t N, typename DecodeFn, typename DecodeIntoFn>
void CheckWire(const std::vector<Message>& table, const char* const (&wire)[N], DecodeFn decode,
               DecodeIntoFn decodeInto, const Message& large) {
    // The loop below indexes the table up to N, so a message added to only one side stops here
    // instead of being read past the end. A failed ASSERT leaves just this function; the calling
    // test goes on.
    ASSERT_EQ(table.size(), N);
    std::vector<uint8_t> kept;
    Message into = large;
    std::string error;
    // On the client run this leaves 2391 bytes in the buffer. Hello then needs 39, so a buffer
    // that was not cleared would compare unequal at once.
    EncodeInto(large, kept);
    for (size_t i = 0; i < N; ++i) {
        const char* name = TypeName(TypeOf(table[i]));
        const auto expected = Hex(wire[i]);
        EXPECT_EQ(Encode(table[i]), expected) << name;
        EncodeInto(table[i], kept);
        EXPECT_EQ(kept, expected) << name;
        auto d = decode(expected);
        ASSERT_TRUE(d.ok) << name << ": " << d.error;
        EXPECT_EQ(Encode(d.message), expected) << name;
        // Stops on failure, because into is then unspecified and would be carried on into the next
        // message.
        ASSERT_TRUE(decodeInto(expected, into, error)) << name << ": " << error;
        EXPECT_EQ(into.index(), table[i].index()) << name;
        EXPECT_EQ(Encode(into), expected) << name;
        // The same type again, into the message just read.
        ASSERT_TRUE(decodeInto(expected, into, error)) << name << ": " << error;
        // The second read finds its own type already in place, so strings and vectors are refilled
        // rather than built new; anything appended to their old content would show here.
        EXPECT_EQ(Encode(into), expected) << name;
    }
}

TEST(Protocol, WireBytesStayAsTheyWere) {
    const std::vector<uint8_t> record(1024, 0xab);
    // Message is named explicitly because large is passed as a plain Rpc, which would clash with
    // the type deduced from the table. Each lambda picks one overload, since the bare name
    // DecodeClient cannot be deduced.
    CheckWire<ClientMessage>(
        ClientTable(), kClientWire, [](std::span<const uint8_t> b) { return DecodeClient(b); },
        [](std::span<const uint8_t> b, ClientMessage& m, std::string& e) { return DecodeClient(b, m, e); },
        Rpc{RpcTarget::Others, 7, "AVeryLongMethodNameIndeed", {record, std::string(300, 's'), record}});
    CheckWire<ServerMessage>(
        ServerTable(), kServerWire, [](std::span<const uint8_t> b) { return DecodeServer(b); },
        [](std::span<const uint8_t> b, ServerMessage& m, std::string& e) { return DecodeServer(b, m, e); },
        RpcRelay{1, 7, "AVeryLongMethodNameIndeed", {record, std::string(300, 's'), record}});
}

TEST(Protocol, ValuesReadInPlaceChangeTypeAndCount) {
    // A kept call whose values were bytes, a string and an int receives one of another shape.
    ClientMessage kept =
        Rpc{RpcTarget::Others, 7, "Shot", {std::vector<uint8_t>(64, 1), std::string("a"), int32_t(3)}};
    // Slot 0 goes from bytes to string, slot 1 from string to bytes, and slot 2 disappears, so
    // each kept value has to change kind or go.
    const Rpc next{RpcTarget::AllViaServer, 8, "Aim", {std::string("b"), std::vector<uint8_t>{2}}};
    std::string error;
    ASSERT_TRUE(DecodeClient(Encode(ClientMessage{next}), kept, error)) << error;
    const auto& got = std::get<Rpc>(kept);
    EXPECT_EQ(got.method, "Aim");
    ASSERT_EQ(got.args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(got.args[0]), "b");
    EXPECT_EQ(std::get<std::vector<uint8_t>>(got.args[1]), std::vector<uint8_t>{2});
    // A malformed message into a kept one is still refused with a reason.
    EXPECT_FALSE(DecodeClient(Hex("2000070000000000"), kept, error));
    // Those bytes are a call to view 7 with a method length of 0 and nothing after it. Only the
    // result and the error are checked, as kept is unspecified after a failure.
    EXPECT_FALSE(error.empty());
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
    // Equal bytes after a second encoding mean that no encoded field was lost or altered on the
    // way through the decoder.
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
    // Encoding again cannot show a field that both encoder and decoder leave out, so the nested
    // lists are read directly.
    auto d = DecodeServer(Encode(ServerMessage{joined}));
    const auto& j = std::get<JoinedRoom>(d.message);
    EXPECT_EQ(j.players, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(j.objects.size(), 1u);
    EXPECT_EQ(std::get<std::string>(j.objects[0].values[1]), "Kim");
}

// The call takes 15 bytes: type 20, target 1, the view id in four, the method length in two, 'A',
// a count of one, the int's tag 1 and its four bytes.
TEST(Protocol, LittleEndianLayout) {
    // Ping with stamp 0x01020304: type byte, then the stamp low byte first.
    EXPECT_EQ(Encode(ClientMessage{Ping{0x01020304}}), Bytes({0x02, 0x04, 0x03, 0x02, 0x01}));
    // Rpc to all, view 7, "A", one int 1.
    EXPECT_EQ(Encode(ClientMessage{Rpc{RpcTarget::AllViaServer, 7, "A", {int32_t(1)}}}),
              Bytes({0x20, 1, 7, 0, 0, 0, 1, 0, 'A', 1, 1, 1, 0, 0, 0}));
}

// All cases go to the client decoder. Counts are tried one past the edge, with 17 players and 17
// values against limits of 16. A bool byte of 2 must be refused rather than read as true, since it
// would encode back as 1 and accepted bytes have to encode back to themselves.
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
             // The encoder does not check limits, so it can write this 65-character name; the
             // stream record of 1025 bytes below is built the same way.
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
        // d is new for each case, so the text cannot be left over from an earlier one.
        EXPECT_FALSE(d.error.empty()) << c.what;
    }
}

TEST(Protocol, ValueLimits) {
    // Size limits apply to each value alone: 16384 bytes and a 4096-character string pass
    // together. One more byte fails, and so do 17 small ints, which break only the count.
    EXPECT_TRUE(WithinLimits({std::vector<uint8_t>(kMaxBytesValue), std::string(kMaxStringValue, 'a')}));
    EXPECT_FALSE(WithinLimits({std::vector<uint8_t>(kMaxBytesValue + 1)}));
    EXPECT_FALSE(WithinLimits(NetValues(kMaxArgs + 1, int32_t(0))));
}

}  // namespace
}  // namespace engine::net::proto
