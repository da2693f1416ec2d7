// The layout both ends of the record codec share: record and type codes of the object-graph format,
// and the record's classes with their members in order.
#pragma once

#include <array>
#include <cstdint>

namespace action_layout {

enum Record : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kClassWithMembersAndTypes = 5,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kArraySinglePrimitive = 15,
};

enum BinaryType : uint8_t { kPrimitive = 0, kClass = 4, kPrimitiveArray = 7 };
enum PrimitiveType : uint8_t { kBoolean = 1, kInt16 = 7, kInt32 = 8, kSingle = 11 };

inline constexpr const char* kRecordClass = "stActionData";
inline constexpr const char* kVector3Class = "SerializableVector3";
inline constexpr const char* kQuaternionClass = "SerializableQuaternion";

struct Member {
    const char* name;
    BinaryType binType;
    PrimitiveType prim;  // for primitives and primitive arrays
    const char* cls;     // for class members: the type name ("...[]" for arrays of it)
};

inline constexpr std::array<Member, 19> kMembers{{
    {"CuePos", kClass, kSingle, "SerializableVector3"},
    {"Cue_rotation", kClass, kSingle, "SerializableQuaternion"},
    {"Cue_angle", kClass, kSingle, "SerializableQuaternion"},
    {"Cue_spin", kClass, kSingle, "SerializableVector3"},
    {"Cue_Sldier", kClass, kSingle, "SerializableVector3"},
    {"ballpos", kClass, kSingle, "SerializableVector3[]"},
    {"ballrotation", kClass, kSingle, "SerializableQuaternion[]"},
    {"ball_tr_ro", kClass, kSingle, "SerializableVector3[]"},
    {"ball_velocity", kClass, kSingle, "SerializableVector3[]"},
    {"HitBallPos", kClass, kSingle, "SerializableVector3"},
    {"iHitBall", kPrimitiveArray, kInt32, nullptr},
    {"iType", kPrimitive, kInt32, nullptr},
    {"iAction", kPrimitive, kInt16, nullptr},
    {"fTime", kPrimitive, kSingle, nullptr},
    {"iNum", kPrimitive, kInt32, nullptr},
    {"bCompleted", kPrimitive, kBoolean, nullptr},
    {"fSpark", kPrimitive, kSingle, nullptr},
    {"CueForce", kPrimitive, kSingle, nullptr},
    {"bTurnChange", kPrimitive, kBoolean, nullptr},
}};

inline constexpr std::array<const char*, 3> kVector3Members{"x", "y", "z"};
inline constexpr std::array<const char*, 4> kQuaternionMembers{"x", "y", "z", "w"};

}  // namespace action_layout
