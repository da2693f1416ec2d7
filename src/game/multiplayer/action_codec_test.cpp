/*
 * Checks that a shot record survives encoding and decoding unchanged, that the bytes match the
 * format as a second, separate reader sees it, and that damaged input is refused with an error
 * text. Sample supplies the record; Independent parses the inflated bytes and collects values
 * under path-like keys; Raw and Rename build faulty variants of the uncompressed form. The last
 * test works on the compression layer, including the size cap.
 */
#include "game/multiplayer/action_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <string>

namespace {

using action_codec::Bytes;

// Signs, axes and balls get different values so that a swap shows up. The independent reader's
// test quotes some of these numbers, for instance ballpos[2].z = 2 * 1.25 = 2.5, and needs
// changing along with them.
stActionData Sample() {
    stActionData d;
    d.CuePos = {1.5f, -2.25f, 3};
    d.Cue_rotation = {0.1f, 0.2f, 0.3f, 0.9f};
    d.Cue_angle = {0, 0.5f, 0, 0.866f};
    d.Cue_spin = {0.01f, -0.02f, 0};
    d.Cue_Sldier = {0, 0, -4.5f};
    for (int i = 0; i < 4; ++i) {
        d.ballpos[i] = {float(i) * 2 - 3, 0.7572526f, float(i) * 1.25f};
        d.ballrotation[i] = {0, float(i) / 10, 0, 1};
        d.ball_tr_ro[i] = {90, float(i) * 45, -30};
        d.ball_velocity[i] = {float(i), 0, -float(i) / 2};
    }
    d.HitBallPos = {7, 8, 9};
    d.iHitBall = {2, -3};
    d.iType = 2;
    d.iAction = 20;
    d.fTime = 12.375f;
    d.iNum = 0;
    d.bCompleted = true;
    d.fSpark = 0.75f;
    d.CueForce = 4321.5f;
    d.bTurnChange = true;
    return d;
}

// The vectors, quaternions and ball arrays are compared as bytes, which is stricter than ==:
// ball_velocity[0].z in Sample is -0, and a codec that lost its sign would fail here. New members
// must be added by hand.
void ExpectSame(const stActionData& a, const stActionData& b) {
    EXPECT_EQ(0, std::memcmp(&a.CuePos, &b.CuePos, sizeof a.CuePos));
    EXPECT_EQ(0, std::memcmp(&a.Cue_rotation, &b.Cue_rotation, sizeof a.Cue_rotation));
    EXPECT_EQ(0, std::memcmp(&a.Cue_angle, &b.Cue_angle, sizeof a.Cue_angle));
    EXPECT_EQ(0, std::memcmp(&a.Cue_spin, &b.Cue_spin, sizeof a.Cue_spin));
    EXPECT_EQ(0, std::memcmp(&a.Cue_Sldier, &b.Cue_Sldier, sizeof a.Cue_Sldier));
    EXPECT_EQ(0, std::memcmp(a.ballpos.data(), b.ballpos.data(), sizeof a.ballpos));
    EXPECT_EQ(0, std::memcmp(a.ballrotation.data(), b.ballrotation.data(), sizeof a.ballrotation));
    EXPECT_EQ(0, std::memcmp(a.ball_tr_ro.data(), b.ball_tr_ro.data(), sizeof a.ball_tr_ro));
    EXPECT_EQ(0, std::memcmp(a.ball_velocity.data(), b.ball_velocity.data(), sizeof a.ball_velocity));
    EXPECT_EQ(0, std::memcmp(&a.HitBallPos, &b.HitBallPos, sizeof a.HitBallPos));
    EXPECT_EQ(a.iHitBall, b.iHitBall);
    EXPECT_EQ(a.iType, b.iType);
    EXPECT_EQ(a.iAction, b.iAction);
    EXPECT_EQ(a.fTime, b.fTime);
    EXPECT_EQ(a.iNum, b.iNum);
    EXPECT_EQ(a.bCompleted, b.bCompleted);
    EXPECT_EQ(a.fSpark, b.fSpark);
    EXPECT_EQ(a.CueForce, b.CueForce);
    EXPECT_EQ(a.bTurnChange, b.bTurnChange);
}

TEST(ActionCodec, RoundTripKeepsEveryMemberBitForBit) {
    stActionData d = Sample();
    auto back = action_codec::Decode(action_codec::Encode(d));
    ASSERT_TRUE(back.data) << back.error;
    ExpectSame(d, *back.data);

    stActionData zero;  // defaults, negative action, false flags
    back = action_codec::Decode(action_codec::Encode(zero));
    ASSERT_TRUE(back.data) << back.error;
    ExpectSame(zero, *back.data);
}

// A reader of the object-graph format written apart from ours, from the format's record layouts, so a
// fault shared by our writer and reader still shows.
struct Independent {
    // Keeps a reference to the bytes, so the vector has to outlive the reader.
    explicit Independent(const Bytes& bytes) : b(bytes) {}
    const Bytes& b;
    size_t at = 0;
    std::map<int, std::vector<std::pair<std::string, int>>> meta;  // object id -> (member, prim or -1)
    std::vector<std::string> classes;
    std::vector<std::string> rootMembers;
    std::map<std::string, float> singles;  // "Class#n.member" in reading order
    std::map<std::string, int> ints;
    std::vector<int> intArray;

    // at() throws past the end, so a short stream fails the test and is not read beyond its last
    // byte.
    uint8_t U8() { return b.at(at++); }
    int32_t I32() {
        int32_t v;
        b.at(at + 3);  // in range
        std::memcpy(&v, b.data() + at, 4);
        at += 4;
        return v;
    }
    // The length comes seven bits to a byte, low group first, with the top bit meaning that more
    // follow: bytes 0xC8 0x01 give 72 + (1 << 7) = 200.
    std::string Str() {
        int len = 0, shift = 0;
        for (uint8_t c;; shift += 7) {
            c = U8();
            len |= (c & 0x7f) << shift;
            if (!(c & 0x80)) break;
        }
        std::string s(b.begin() + long(at), b.begin() + long(at + size_t(len)));
        at += size_t(len);
        return s;
    }
    // Reads values in the order the class layout listed its members, as the stream does not name
    // them again. A nested record can add classes to meta while this loop holds a reference into
    // it; std::map keeps such references valid on insertion, which a vector would not.
    void Values(int metaId, const std::string& tag) {
        for (auto& [name, prim] : meta[metaId]) {
            std::string key = tag + "." + name;
            if (prim == 11) {
                float f;
                int32_t v = I32();
                std::memcpy(&f, &v, 4);
                singles[key] = f;
            } else if (prim == 8) {
                ints[key] = I32();
            } else if (prim == 7) {
                int lo = U8();
                // The low byte is read in its own statement because the operands of | have no
                // fixed evaluation order. The cast restores the sign: 0xFE 0xFF becomes -2.
                ints[key] = int16_t(lo | U8() << 8);
            } else if (prim == 1) {
                ints[key] = U8();
            } else {
                Record(key);
            }
        }
    }
    // Returns false at the end record.
    bool Record(const std::string& tag) {
        uint8_t r = U8();
        if (r == 11) return false;
        // The library record carries no value of its own; the record after it does, so that one is
        // read under the same tag.
        if (r == 12) {
            I32();
            Str();
            return Record(tag);
        }
        if (r == 5) {
            int id = I32();
            std::string name = Str();
            classes.push_back(name);
            int n = I32();
            std::vector<std::string> names;
            for (int i = 0; i < n; ++i) names.push_back(Str());
            std::vector<uint8_t> kinds;
            for (int i = 0; i < n; ++i) kinds.push_back(U8());
            // The layout comes in three passes: names, then one kind byte per member, then extra
            // data whose size depends on the kind. The extra bytes must be consumed even when
            // unused, or the reads after them would start at the wrong place.
            for (int i = 0; i < n; ++i) {
                int prim = -1;
                if (kinds[size_t(i)] == 0)
                    prim = U8();
                else if (kinds[size_t(i)] == 7)
                    U8();
                else if (kinds[size_t(i)] == 4)
                    Str(), I32();
                meta[id].push_back({names[size_t(i)], prim});
            }
            I32();
            if (name == "stActionData") rootMembers = names;
            Values(id, tag);
        } else if (r == 1) {
            // A later object of a known class names the earlier record whose layout it shares, so
            // its values follow with no member list.
            I32();
            Values(I32(), tag);
        } else if (r == 9) {
            // A reference stands in for an array that comes later as a top-level record, so
            // nothing is stored under the member's key.
            I32();
        } else if (r == 7) {
            I32();
            U8();
            I32();
            int n = I32();
            U8();
            Str();
            I32();
            for (int i = 0; i < n; ++i) Record(tag + "[" + std::to_string(i) + "]");
        } else if (r == 15) {
            I32();
            int n = I32();
            U8();
            for (int i = 0; i < n; ++i) intArray.push_back(I32());
        } else {
            ADD_FAILURE() << "record type " << int(r);
            return false;
        }
        return true;
    }
};

TEST(ActionCodec, AnIndependentReaderFindsClassMembersAndValues) {
    stActionData d = Sample();
    auto wire = action_codec::Encode(d);
    // Raw DEFLATE: zlib's own header check refuses it, a headerless inflate takes it.
    Bytes raw(4096);
    uLongf rawLen = raw.size();
    EXPECT_NE(Z_OK, uncompress(raw.data(), &rawLen, wire.data(), uLong(wire.size())));
    auto inflated = action_codec::Inflate(wire.data(), wire.size());
    ASSERT_TRUE(inflated);

    Independent r(*inflated);
    ASSERT_EQ(0, r.U8());  // header
    EXPECT_EQ(1, r.I32());
    r.I32();
    EXPECT_EQ(1, r.I32());
    EXPECT_EQ(0, r.I32());
    // Numbers the top-level records: the root is #0, then come #1 ballpos, #2 ballrotation, #3
    // ball_tr_ro and #4 ball_velocity. The int array goes to intArray with no tag.
    int records = 0;
    while (r.Record("#" + std::to_string(records))) ++records;
    EXPECT_EQ(r.at, inflated->size());

    // A class layout is written once and referred to afterwards, so three names cover the whole
    // record. They come in order of first use: CuePos before Cue_rotation.
    EXPECT_EQ(r.classes,
              (std::vector<std::string>{"stActionData", "SerializableVector3", "SerializableQuaternion"}));
    EXPECT_EQ(r.rootMembers,
              (std::vector<std::string>{"CuePos", "Cue_rotation", "Cue_angle", "Cue_spin", "Cue_Sldier",
                                        "ballpos", "ballrotation", "ball_tr_ro", "ball_velocity",
                                        "HitBallPos", "iHitBall", "iType", "iAction", "fTime", "iNum",
                                        "bCompleted", "fSpark", "CueForce", "bTurnChange"}));
    EXPECT_EQ(r.singles["#0.CuePos.y"], -2.25f);
    EXPECT_EQ(r.singles["#0.Cue_rotation.w"], 0.9f);
    EXPECT_EQ(r.singles["#0.Cue_Sldier.z"], -4.5f);
    EXPECT_EQ(r.singles["#0.fTime"], 12.375f);
    EXPECT_EQ(r.singles["#0.CueForce"], 4321.5f);
    EXPECT_EQ(r.ints["#0.iAction"], 20);
    EXPECT_EQ(r.ints["#0.bTurnChange"], 1);
    EXPECT_EQ(r.intArray, (std::vector<int>{2, -3}));
    // The arrays follow the root: ballpos first, its third ball's z.
    EXPECT_EQ(r.singles["#1[2].z"], 2.5f);
    EXPECT_EQ(r.singles["#2[3].y"], 0.3f);  // ballrotation
    EXPECT_EQ(r.singles["#4[1].x"], 1.0f);  // ball_velocity
}

Bytes Raw() {
    return action_codec::Serialise(Sample());
}

// Replaces the first occurrence of a length-prefixed string (same length, so the rest still parses).
Bytes Rename(Bytes b, const std::string& from, const std::string& to) {
    // Copies to.size() bytes over the match, so a longer replacement would overwrite what follows.
    // If nothing matches, the expectation fails and b comes back unchanged.
    auto it = std::search(b.begin(), b.end(), from.begin(), from.end());
    EXPECT_NE(it, b.end()) << from;
    if (it != b.end()) std::copy(to.begin(), to.end(), it);
    return b;
}

TEST(ActionCodec, MalformedRecordsAreRefusedWithAReason) {
    Bytes good = Raw();
    Bytes trailing = good;
    trailing.insert(trailing.end(), {1, 2, 3, 0xff});
    auto ok = action_codec::Deserialise(trailing);
    EXPECT_TRUE(ok.data) << "bytes after the end record are not ours: " << ok.error;

    Bytes badBool = good;
    badBool[badBool.size() - 1 - (1 + 4 + 4 + 1 + 4 * 2)] = 2;  // bTurnChange, before the int array and end
    Bytes noEnd(good.begin(), good.end() - 1);
    Bytes hugeCount = good;
    // The root's member count follows its name.
    auto at = std::search(hugeCount.begin(), hugeCount.end(), std::begin("stActionData"),
                          std::end("stActionData") - 1) +
              12;
    at[0] = 0xff, at[1] = 0xff, at[2] = 0xff, at[3] = 0x7f;

    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong root class", Rename(good, "stActionData", "stActionDatb")},
        {"wrong member name", Rename(good, "Cue_Sldier", "Cue_Slider")},
        {"wrong vector member", Rename(good, "SerializableVector3", "SerializableVector4")},
        {"other library", Rename(good, "Billiards", "Billiardz")},
        {"boolean not 0 or 1", badBool},
        {"no end record", noEnd},
        {"member count beyond the bytes", hugeCount},
        {"not the format", Bytes{0x42, 0x42, 0x42}},
    };
    for (auto& c : cases) {
        auto d = action_codec::Deserialise(c.bytes);
        EXPECT_FALSE(d.data) << c.name;
        EXPECT_FALSE(d.error.empty()) << c.name;
    }
    // Cut anywhere before the end record: refused, never read past the end.
    for (size_t n = 0; n + 1 < good.size(); ++n)
        EXPECT_FALSE(action_codec::Deserialise(good.data(), n).data) << "cut at " << n;
}

TEST(ActionCodec, CompressionLayerRefusesCorruptAndOversizedInput) {
    Bytes wire = action_codec::Encode(Sample());
    Bytes cut(wire.begin(), wire.begin() + long(wire.size() / 2));
    EXPECT_FALSE(action_codec::Decode(cut).data);
    // In raw DEFLATE the low three bits of 0xff mark a final block of the reserved type 3, so
    // inflation fails at the very first block.
    Bytes garbage{0xff, 0xff, 0xff, 0xff, 0xff};
    auto d = action_codec::Decode(garbage);
    EXPECT_FALSE(d.data);
    EXPECT_FALSE(d.error.empty());
    // A small stream that inflates past the cap is refused, not grown into.
    Bytes bomb = action_codec::Deflate(Bytes(action_codec::kMaxInflated + 1, 0));
    EXPECT_LT(bomb.size(), 1000u);
    EXPECT_FALSE(action_codec::Inflate(bomb.data(), bomb.size()));
    // The same 65537-byte output passes once the cap is raised by one, which shows that size alone
    // caused the refusal and that an output equal to the cap is allowed.
    EXPECT_TRUE(action_codec::Inflate(bomb.data(), bomb.size(), action_codec::kMaxInflated + 1));
}

}  // namespace
