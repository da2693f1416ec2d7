/*
 * Drives a Room through an Outbox that records instead of sending, and checks both what each call
 * returns and what each session was sent. Sessions are 10, 20 and 30 while the actor numbers given
 * by Join are 1, 2 and 3, so a mix-up of the two shows. Calls that return an optional reason are
 * empty on success, so EXPECT_FALSE there means accepted; Stream is the opposite, true meaning
 * accepted. The last test exercises MemoryDirectory on its own.
 */
#include "backend/realtime/room.h"

#include <gtest/gtest.h>

#include "backend/realtime/memory_directory.h"

namespace backend::realtime {
namespace {

using namespace engine::net::proto;

// Collects what a room sends, decoded, per receiving session.
class Collect : public Outbox {
public:
    void Send(std::span<const SessionId> to, std::span<const uint8_t> bytes, Delivery) override {
        // Decoding here makes each test check the wire format too; a message that fails to decode
        // is reported and not recorded.
        auto d = DecodeServer(bytes);
        ASSERT_TRUE(d.ok) << d.error;
        for (SessionId s : to) got[s].push_back(d.message);
    }
    // Keeps arrival order and skips other message types. A session that was sent nothing yields an
    // empty vector, on which at(0) throws.
    template <typename T>
    std::vector<T> Of(SessionId s) {
        std::vector<T> out;
        for (auto& m : got[s])
            if (auto* t = std::get_if<T>(&m)) out.push_back(*t);
        return out;
    }
    std::map<SessionId, std::vector<ServerMessage>> got;
};

struct RoomTest : ::testing::Test {
    // Declared before the room, which holds a reference to it: members are built in this order and
    // destroyed in reverse.
    Collect out;
    Room room{"r", "v", CreateRoom{2, true, true}, out};
};

TEST_F(RoomTest, TwoSeatsThenFullAndMasterPassesOn) {
    EXPECT_EQ(room.Join(10, true), 1);
    EXPECT_FALSE(room.JoinRefusal());
    EXPECT_EQ(room.Join(20, false), 2);
    EXPECT_EQ(room.JoinRefusal(), FailReason::Full);
    EXPECT_EQ(out.Of<JoinedRoom>(20).at(0).players, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(out.Of<PlayerEntered>(10).at(0).actor, 2);

    room.Leave(10, true);
    EXPECT_EQ(room.Master(), 2);
    EXPECT_EQ(out.Of<PlayerLeft>(20).at(0).master, 2);
    // Leaving with confirm set is answered to the leaver itself, here session 10.
    EXPECT_EQ(out.Of<LeftRoom>(10).size(), 1u);
    EXPECT_FALSE(room.JoinRefusal());
    EXPECT_EQ(room.Join(30, false), 3);  // actor numbers are never reused
}

TEST_F(RoomTest, OnlyTheMasterClosesAndDestroys) {
    room.Join(10, true);
    room.Join(20, false);
    EXPECT_EQ(room.SetFlags(20, SetRoomFlags{false, true}), RefuseReason::NotMaster);
    EXPECT_EQ(room.DestroyAll(20), RefuseReason::NotMaster);
    EXPECT_FALSE(room.SetFlags(10, SetRoomFlags{false, true}));
    // Frees a seat first: with both of the two seats taken, the refusal could be Full and say
    // nothing about the closed flag.
    room.Leave(20, false);
    EXPECT_EQ(room.JoinRefusal(), FailReason::Closed);
}

TEST_F(RoomTest, SenderIsStampedAndTargetsHonoured) {
    room.Join(10, true);
    room.Join(20, false);
    Rpc others{RpcTarget::Others, 7, "SendMoveData", {}};
    Rpc all{RpcTarget::AllViaServer, 7, "MakePlayer", {}};
    // Others skips the caller and AllViaServer includes it, so session 10 gets two calls and
    // session 20 only MakePlayer.
    room.Relay(20, others);
    room.Relay(20, all);
    auto on10 = out.Of<RpcRelay>(10), on20 = out.Of<RpcRelay>(20);
    ASSERT_EQ(on10.size(), 2u);
    EXPECT_EQ(on10[0].sender, 2);
    ASSERT_EQ(on20.size(), 1u);  // no echo of the call to the others
    EXPECT_EQ(on20[0].method, "MakePlayer");
    // Session 99 never joined, so it has no actor number to stamp.
    EXPECT_EQ(room.Relay(99, all), RefuseReason::NotInRoom);
}

TEST_F(RoomTest, ObjectsLiveInTheCreatorsBlockAndReachLateJoiners) {
    // Three seats, so that a third session can arrive after the object exists.
    Room big{"b", "v", CreateRoom{3, true, true}, out};
    big.Join(10, true);
    big.Join(20, false);
    Instantiate foreign{1001, "prefab/MultiPlayer", {}};  // actor 2 claiming actor 1's block
    EXPECT_EQ(big.Instantiate(20, foreign), RefuseReason::BadViewId);
    // View ids carry the creator's actor number in the thousands: actor 2 may use 2001, but 2000
    // itself is refused.
    Instantiate zero{2000, "prefab/MultiPlayer", {}};
    EXPECT_EQ(big.Instantiate(20, zero), RefuseReason::BadViewId);
    Instantiate mine{2001, "prefab/MultiPlayer", {int32_t(1)}};
    EXPECT_FALSE(big.Instantiate(20, mine));
    // The right block, but 2001 is already taken.
    Instantiate again{2001, "prefab/MultiPlayer", {}};
    EXPECT_EQ(big.Instantiate(20, again), RefuseReason::BadViewId);

    big.Join(30, false);
    auto joined = out.Of<JoinedRoom>(30).at(0);
    // Only the accepted object is replayed; the three refused ones left no trace.
    ASSERT_EQ(joined.objects.size(), 1u);
    EXPECT_EQ(joined.objects[0].creator, 2);
}

TEST_F(RoomTest, OwnershipDecidesWhoMayStream) {
    room.Join(10, true);
    room.Join(20, false);
    Stream s{5, {1}};
    EXPECT_TRUE(room.Stream(10, s));  // nobody owns scene object 5: the master controls it
    EXPECT_FALSE(room.Stream(20, s));
    // The room holds actors 1 and 2, so 3 cannot become an owner.
    EXPECT_EQ(room.Transfer(20, TransferOwnership{5, 3}), RefuseReason::NotMember);
    // Actor 2 is a member, so this refusal is about the object: 4001 was never created, whereas
    // scene object 5 needs no creation.
    EXPECT_EQ(room.Transfer(20, TransferOwnership{4001, 2}), RefuseReason::UnknownObject);
    // Actor 2 takes the object for itself although the master controls it at this point.
    EXPECT_FALSE(room.Transfer(20, TransferOwnership{5, 2}));
    EXPECT_EQ(out.Of<OwnershipChanged>(10).at(0).by, 2);
    EXPECT_FALSE(room.Stream(10, s));
    EXPECT_TRUE(room.Stream(20, s));
    // The owner leaves: control falls back to the master.
    room.Leave(20, false);
    EXPECT_EQ(room.Controller(5), 1);
}

TEST(MemoryDirectory, LongestWaitingOpenRoomOfTheVersion) {
    MemoryDirectory d;
    d.Publish({"a", "v1", 1, 2, true, true});
    d.Publish({"b", "v1", 1, 2, true, true});
    d.Publish({"c", "v2", 1, 2, true, true});
    EXPECT_EQ(d.FindOpenRoom("v1"), "a");
    // Publishing a known name again replaces its listing.
    d.Publish({"a", "v1", 2, 2, true, true});  // full
    EXPECT_EQ(d.FindOpenRoom("v1"), "b");
    d.Publish({"b", "v1", 1, 2, true, false});  // invisible: joinable by name only
    EXPECT_EQ(d.FindOpenRoom("v1"), std::nullopt);
    d.Publish({"b", "v1", 1, 2, false, true});  // closed
    EXPECT_EQ(d.FindOpenRoom("v1"), std::nullopt);
    d.Remove("c");
    EXPECT_EQ(d.FindOpenRoom("v2"), std::nullopt);
    d.AddClient("v1", 1);
    d.AddClient("v1", 1);
    // Counts are changed by a delta and kept per version: 1 + 1 - 1 leaves 1.
    d.AddClient("v1", -1);
    EXPECT_EQ(d.ClientCount("v1"), 1);
    EXPECT_EQ(d.ClientCount("v2"), 0);
}

}  // namespace
}  // namespace backend::realtime
