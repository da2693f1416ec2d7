// Writes the record as an object graph: the root class record with its members, the vectors and
// quaternions inline (full class record the first time, a reference to that metadata after), the
// arrays as member references whose array records follow the root, then the end record.
#include <cstring>
#include <string>

#include "game/multiplayer/action_codec.h"
#include "game/multiplayer/action_layout.h"

namespace action_codec {
namespace {

using namespace action_layout;

constexpr int32_t kRootId = 1;
// Ids 1 and 2 are fixed here, which is why Writer::nextId starts at 3.
constexpr int32_t kLibraryId = 2;

// Appends to one buffer and hands out object ids in writing order. A metadata id of 0 means the
// class has not been described yet; it cannot clash with a real id, as those start at 3.
struct Writer {
    Bytes out;
    int32_t nextId = 3;
    int32_t vector3Meta = 0;
    int32_t quaternionMeta = 0;

    void u8(uint8_t v) { out.push_back(v); }
    // Lowest byte first, the order in which the reader puts it together.
    void i32(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void i16(int16_t v) {
        auto u = static_cast<uint16_t>(v);
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    void f32(float f) {
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        i32(bits);
    }
    // Writes the length in groups of seven bits, with the high bit set while more follow: 200
    // becomes 0xC8 0x01. The do loop makes an empty string still write its single zero byte.
    void str(const std::string& s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            u8(n ? (b | 0x80) : b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }

    // A class of single-precision members only.
    template <size_t N>
    void floats(const char* cls, const std::array<const char*, N>& names, int32_t& meta, const float* v) {
        int32_t id = nextId++;
        // The first object of a class carries the full description and lends its id as metadata;
        // later ones name only that id. The described form must therefore come earlier in the
        // stream than any short one.
        if (meta == 0) {
            meta = id;
            u8(kClassWithMembersAndTypes);
            i32(id);
            str(cls);
            i32(static_cast<int32_t>(N));
            for (auto* n : names) str(n);
            for (size_t i = 0; i < N; ++i) u8(kPrimitive);
            for (size_t i = 0; i < N; ++i) u8(kSingle);
            i32(kLibraryId);
        } else {
            u8(kClassWithId);
            i32(id);
            i32(meta);
        }
        for (size_t i = 0; i < N; ++i) f32(v[i]);
    }
    void vec(engine::Vector3 v) {
        float f[3] = {v.x, v.y, v.z};
        floats(kVector3Class, kVector3Members, vector3Meta, f);
    }
    void quat(engine::Quaternion q) {
        float f[4] = {q.x, q.y, q.z, q.w};
        floats(kQuaternionClass, kQuaternionMembers, quaternionMeta, f);
    }
    template <typename T>
    void classArray(int32_t id, const char* elem, const std::array<T, 4>& items) {
        // The id comes from the caller because a reference to it is already written. The elements
        // take fresh ids as they are written inline.
        u8(kBinaryArray);
        i32(id);
        u8(0);  // single-dimension
        i32(1);
        i32(static_cast<int32_t>(items.size()));
        u8(kClass);
        str(elem);
        i32(kLibraryId);
        for (const auto& it : items) {
            if constexpr (std::is_same_v<T, engine::Vector3>)
                vec(it);
            else
                quat(it);
        }
    }
};

}  // namespace

Bytes Serialise(const stActionData& d) {
    Writer w;
    w.out.reserve(1400);
    w.u8(kHeader);
    w.i32(kRootId);
    // The reader skips this header id, but requires the next two numbers, the format version 1 and
    // 0.
    w.i32(-1);
    w.i32(1);
    w.i32(0);
    w.u8(kBinaryLibrary);
    w.i32(kLibraryId);
    w.str(kLibraryName);

    w.u8(kClassWithMembersAndTypes);
    w.i32(kRootId);
    w.str(kRecordClass);
    w.i32(static_cast<int32_t>(kMembers.size()));
    // Three passes, because the format wants all names, then all type codes, then the extra type
    // information.
    for (const auto& m : kMembers) w.str(m.name);
    for (const auto& m : kMembers) w.u8(m.binType);
    for (const auto& m : kMembers) {
        if (m.binType == kClass) {
            w.str(m.cls);
            w.i32(kLibraryId);
        } else {
            w.u8(m.prim);
        }
    }
    w.i32(kLibraryId);

    // Member values in order; the arrays get their ids now and their records after the root.
    w.vec(d.CuePos);
    // From here on the order must match kMembers, since values carry no names.
    w.quat(d.Cue_rotation);
    w.quat(d.Cue_angle);
    w.vec(d.Cue_spin);
    w.vec(d.Cue_Sldier);
    // The five values above took ids 3 to 7, so these four arrays get 8 to 11, HitBallPos 12 and
    // iHitBall 13. The array elements start at 14.
    int32_t arrays[5];
    for (int i = 0; i < 4; ++i) {
        arrays[i] = w.nextId++;
        w.u8(kMemberReference);
        w.i32(arrays[i]);
    }
    w.vec(d.HitBallPos);
    arrays[4] = w.nextId++;
    w.u8(kMemberReference);
    w.i32(arrays[4]);
    w.i32(d.iType);
    w.i16(d.iAction);
    w.f32(d.fTime);
    w.i32(d.iNum);
    w.u8(d.bCompleted ? 1 : 0);
    w.f32(d.fSpark);
    w.f32(d.CueForce);
    w.u8(d.bTurnChange ? 1 : 0);

    w.classArray(arrays[0], kVector3Class, d.ballpos);
    w.classArray(arrays[1], kQuaternionClass, d.ballrotation);
    w.classArray(arrays[2], kVector3Class, d.ball_tr_ro);
    w.classArray(arrays[3], kVector3Class, d.ball_velocity);
    w.u8(kArraySinglePrimitive);
    w.i32(arrays[4]);
    w.i32(static_cast<int32_t>(d.iHitBall.size()));
    w.u8(kInt32);
    for (int32_t v : d.iHitBall) w.i32(v);

    w.u8(kMessageEnd);
    // Without the move the buffer would be copied, because a member of a local object is not moved
    // implicitly.
    return std::move(w.out);
}

}  // namespace action_codec
