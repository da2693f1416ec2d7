// Reads the object graph back: a small general reader of the record kinds the stream uses, into a
// table of objects by id, then a strict mapping onto the record (class names, member names and
// types in order, array lengths). Anything else is refused with the reason.
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "game/multiplayer/action_codec.h"
#include "game/multiplayer/action_layout.h"

namespace action_codec {
namespace {

using namespace action_layout;

// Carries the reason for a refusal from any depth of the reader up to Deserialise, which catches
// this type alone and copies its text into the result.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The code in bin decides which other field is filled: prim for primitives and primitive arrays,
// cls for classes. The other keeps its default.
struct MemberType {
    uint8_t bin = 0;
    uint8_t prim = 0;
    std::string cls;
};

// The vectors names and types run in parallel: both are filled from one member count, so index i
// describes the same member in each.
struct ClassMeta {
    std::string name;
    int32_t library = 0;
    std::vector<std::string> names;
    std::vector<MemberType> types;
};

// For kPrim, the type code in prim tells where the value sits: singles in f, booleans and both
// integer sizes in i. For kRef, i is the id of an object that may not have been read yet.
struct Value {
    enum Kind { kPrim, kRef, kNull } kind = kNull;
    uint8_t prim = 0;
    int32_t i = 0;  // integers, booleans, references
    float f = 0;
};

// The kind decides which of meta, elemClass and prim applies. For a class object, values has one
// entry per member, in the order of its ClassMeta.
struct Object {
    enum Kind { kClassObj, kClassArray, kPrimArray } kind = kClassObj;
    int32_t meta = 0;       // class objects
    std::string elemClass;  // class arrays
    uint8_t prim = 0;       // primitive arrays
    std::vector<Value> values;
};

// Bounds the recursion that nested input can cause. A top-level record is depth 0 and its inline
// vectors and quaternions are depth 1, so the shot record stays far below the limit.
constexpr int kMaxDepth = 8;
constexpr int32_t kMaxMembers = 64;
constexpr uint32_t kMaxString = 1024;

struct Reader {
    Reader(const uint8_t* data, size_t size) : p(data), n(size) {}
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    std::map<int32_t, std::string> libraries;
    std::map<int32_t, ClassMeta> metas;  // by the id of the object that brought it
    std::map<int32_t, Object> objects;

    // Cannot wrap below zero, because each advance of at follows a need() for the same number of
    // bytes. Keep that pairing in new read methods.
    size_t left() const { return n - at; }
    void need(size_t k, const char* what) {
        if (left() < k) throw Bad(std::string("truncated ") + what);
    }
    uint8_t u8(const char* what) {
        need(1, what);
        return p[at++];
    }
    // Builds the number from the lowest byte up, whatever the byte order of the machine: 02 01 00
    // 00 gives 258. The shifts are done unsigned so that the top byte cannot overflow a signed
    // int.
    int32_t i32(const char* what) {
        need(4, what);
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t(p[at + i]) << (8 * i);
        at += 4;
        return static_cast<int32_t>(u);
    }
    // Refuses a count the remaining bytes cannot hold before anything loops over it. Dividing
    // avoids the overflow a multiplication could have: with 10 bytes left and 2 per item, 5 passes
    // and 6 is refused.
    int32_t count(const char* what, size_t minBytesEach) {
        int32_t c = i32(what);
        if (c < 0) throw Bad(std::string("negative ") + what);
        if (minBytesEach && static_cast<size_t>(c) > left() / minBytesEach)
            throw Bad(std::string(what) + " larger than the bytes left");
        return c;
    }
    // The length comes in groups of seven bits, lowest first, and a set high bit means another
    // byte follows: 0x90 0x03 is 16 + 3 * 128 = 400. A sixth length byte is refused, and the
    // length is checked before the string is built.
    std::string str(const char* what) {
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            if (i == 5) throw Bad(std::string("overlong length of ") + what);
            uint8_t b = u8(what);
            len |= uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (len > kMaxString) throw Bad(std::string("too long ") + what);
        need(len, what);
        std::string s(reinterpret_cast<const char*>(p + at), len);
        at += len;
        return s;
    }
    Value prim(uint8_t type) {
        Value v;
        v.kind = Value::kPrim;
        v.prim = type;
        switch (type) {
            case kBoolean: {
                uint8_t b = u8("boolean");
                if (b > 1) throw Bad("boolean other than 0 or 1");
                v.i = b;
                break;
            }
            case kInt16: {
                need(2, "int16");
                v.i = static_cast<int16_t>(uint16_t(p[at]) | uint16_t(p[at + 1]) << 8);
                at += 2;
                break;
            }
            case kInt32:
                v.i = i32("int32");
                break;
            case kSingle: {
                int32_t bits = i32("single");
                // Copies the bit pattern into the float; a cast would convert the integer's value
                // instead.
                std::memcpy(&v.f, &bits, 4);
                break;
            }
            default:
                throw Bad("unsupported primitive type " + std::to_string(type));
        }
        return v;
    }
    // Checks objects alone, which is enough for metas too, since each metadata id is also the id
    // of an object.
    int32_t newId(const char* what) {
        int32_t id = i32(what);
        if (id == 0) throw Bad("object id 0");
        if (objects.count(id)) throw Bad("object id used twice");
        return id;
    }
    void library() {
        int32_t id = i32("library id");
        std::string name = str("library name");
        if (!libraries.emplace(id, name).second) throw Bad("library id used twice");
    }
    // The library record has to come before the first record that names its id.
    int32_t knownLibrary() {
        int32_t lib = i32("library id");
        if (!libraries.count(lib)) throw Bad("unknown library id");
        return lib;
    }
    MemberType typeInfo(uint8_t bin) {
        MemberType t;
        t.bin = bin;
        if (bin == kPrimitive || bin == kPrimitiveArray) {
            t.prim = u8("primitive type");
        } else if (bin == kClass) {
            // The library id after the name is checked but not kept; only the class name is
            // compared later.
            t.cls = str("class type name");
            knownLibrary();
        } else {
            throw Bad("unsupported member type " + std::to_string(bin));
        }
        return t;
    }
    // Reads one value per member type and files the finished object under its id. Nested members
    // can add to metas while the loop walks a list held inside it; this works because inserting
    // into a std::map leaves references to its other elements valid.
    void classValues(int32_t id, int32_t metaId, int depth) {
        Object o;
        o.kind = Object::kClassObj;
        o.meta = metaId;
        objects[id] = Object{};  // reserve the id against reuse while members are read
        for (const MemberType& t : metas.at(metaId).types) {
            if (t.bin == kPrimitive)
                o.values.push_back(prim(t.prim));
            else
                o.values.push_back(member(depth + 1));
        }
        objects[id] = std::move(o);
    }
    // A member of class or array type: an inline object, a reference, or null.
    Value member(int depth) {
        if (depth > kMaxDepth) throw Bad("objects nested too deep");
        uint8_t rec = u8("record type");
        // Library records may stand in front of a value; they are taken in and the loop goes on to
        // the record that holds the value itself.
        while (rec == kBinaryLibrary) {
            library();
            rec = u8("record type");
        }
        Value v;
        switch (rec) {
            case kMemberReference:
                v.kind = Value::kRef;
                // The target is not looked up here because it may come later in the stream, as the
                // array records do. object() resolves it once everything is read.
                v.i = i32("reference");
                return v;
            case kObjectNull:
                return v;
            case kClassWithMembersAndTypes:
            case kClassWithId:
                // An inline object is filed in the table like a top-level one, so the mapping sees
                // only references and nulls for such members.
                v.kind = Value::kRef;
                v.i = objectRecord(rec, depth);
                return v;
            default:
                throw Bad("record type " + std::to_string(rec) + " where a member value belongs");
        }
    }
    // Reads the body of a record whose code byte is already consumed, stores the object and
    // returns its id. Read uses it for top-level records and member() for inline ones.
    int32_t objectRecord(uint8_t rec, int depth) {
        if (rec == kClassWithMembersAndTypes) {
            int32_t id = newId("object id");
            ClassMeta m;
            m.name = str("class name");
            // Each member needs at least two bytes, one for the length of its name and one for its
            // type code.
            int32_t c = count("member count", 2);
            if (c > kMaxMembers) throw Bad("too many members");
            for (int32_t i = 0; i < c; ++i) m.names.push_back(str("member name"));
            // The stream lists the type codes of all members first and their extra information
            // after, so the codes are collected before typeInfo runs.
            std::vector<uint8_t> bins;
            for (int32_t i = 0; i < c; ++i) bins.push_back(u8("member type"));
            for (uint8_t b : bins) m.types.push_back(typeInfo(b));
            m.library = knownLibrary();
            // Has to be filed before classValues, which looks the member types up by this id.
            metas[id] = std::move(m);
            classValues(id, id, depth);
            return id;
        }
        if (rec == kClassWithId) {
            int32_t id = newId("object id");
            int32_t meta = i32("metadata id");
            // The description must already have been read; a record of this kind carries only the
            // id of the object that brought it.
            if (!metas.count(meta)) throw Bad("unknown metadata id");
            classValues(id, meta, depth);
            return id;
        }
        if (rec == kBinaryArray) {
            int32_t id = newId("array id");
            if (u8("array kind") != 0) throw Bad("array other than single-dimension");
            if (i32("array rank") != 1) throw Bad("array rank other than 1");
            int32_t len = count("array length", 1);
            uint8_t bin = u8("array element type");
            if (bin != kClass) throw Bad("array of other than a class");
            Object o;
            o.kind = Object::kClassArray;
            o.elemClass = typeInfo(bin).cls;
            // Holds the id while the elements are read, so that an object nested in the array
            // cannot claim it.
            objects[id] = Object{};
            for (int32_t i = 0; i < len; ++i) o.values.push_back(member(depth + 1));
            objects[id] = std::move(o);
            return id;
        }
        if (rec == kArraySinglePrimitive) {
            int32_t id = newId("array id");
            int32_t len = count("array length", 1);
            Object o;
            o.kind = Object::kPrimArray;
            o.prim = u8("array primitive type");
            for (int32_t i = 0; i < len; ++i) o.values.push_back(prim(o.prim));
            objects[id] = std::move(o);
            return id;
        }
        throw Bad("unexpected record type " + std::to_string(rec));
    }

    // Mapping onto the record.
    const Object& object(const Value& v, const char* what) {
        // Runs after all records are read, so a reference that finds nothing here has no target
        // anywhere in the stream.
        if (v.kind != Value::kRef) throw Bad(std::string(what) + " is null");
        auto it = objects.find(v.i);
        if (it == objects.end()) throw Bad(std::string(what) + " refers to a missing object");
        return it->second;
    }
    template <size_t N>
    void floats(const Value& v, const char* cls, const std::array<const char*, N>& names, float* out) {
        // Compares class name, member count and each member's name and type before taking its
        // value, so that o.values[i] exists and has its number in f. The caller's buffer must hold
        // N floats.
        const Object& o = object(v, cls);
        if (o.kind != Object::kClassObj) throw Bad(std::string("expected ") + cls);
        const ClassMeta& m = metas.at(o.meta);
        if (m.name != cls) throw Bad("class " + m.name + " where " + cls + " belongs");
        if (m.names.size() != N) throw Bad(std::string("wrong member list of ") + cls);
        for (size_t i = 0; i < N; ++i) {
            if (m.names[i] != names[i] || m.types[i].bin != kPrimitive || m.types[i].prim != kSingle)
                throw Bad(std::string("wrong member list of ") + cls);
            out[i] = o.values[i].f;
        }
    }
    engine::Vector3 vec(const Value& v) {
        float f[3];
        floats(v, kVector3Class, kVector3Members, f);
        return {f[0], f[1], f[2]};
    }
    engine::Quaternion quat(const Value& v) {
        float f[4];
        floats(v, kQuaternionClass, kQuaternionMembers, f);
        return {f[0], f[1], f[2], f[3]};
    }
    template <typename T>
    void classArray(const Value& v, const char* elem, std::array<T, 4>& out) {
        // The array record names its element class without the "[]" that the member's type name
        // carries. A null element is refused further down, by object().
        const Object& o = object(v, "array");
        if (o.kind != Object::kClassArray || o.elemClass != elem)
            throw Bad(std::string("expected an array of ") + elem);
        if (o.values.size() != out.size()) throw Bad("array of the wrong length");
        for (size_t i = 0; i < out.size(); ++i) {
            if constexpr (std::is_same_v<T, engine::Vector3>)
                out[i] = vec(o.values[i]);
            else
                out[i] = quat(o.values[i]);
        }
    }
};

// Works in two passes: all records go into the tables up to the end record, then the root is found
// by its id and mapped. Input without an end record runs into a truncation error.
stActionData Read(Reader& r) {
    if (r.u8("header") != kHeader) throw Bad("no stream header");
    int32_t root = r.i32("root id");
    r.i32("header id");
    if (r.i32("major version") != 1 || r.i32("minor version") != 0) throw Bad("unknown format version");
    for (;;) {
        uint8_t rec = r.u8("record type");
        if (rec == kMessageEnd) break;
        if (rec == kBinaryLibrary)
            r.library();
        else
            r.objectRecord(rec, 0);
    }  // bytes after the end record are not ours

    auto it = r.objects.find(root);
    if (it == r.objects.end() || it->second.kind != Object::kClassObj) throw Bad("no root object");
    const Object& o = it->second;
    const ClassMeta& m = r.metas.at(o.meta);
    if (m.name != kRecordClass) throw Bad("root class " + m.name + " is not the shot record");
    // The lookup cannot miss, because knownLibrary checked this id when the class was read.
    if (r.libraries.at(m.library) != kLibraryName) throw Bad("record from another library");
    if (m.names.size() != kMembers.size()) throw Bad("wrong member count of the shot record");
    // Passing this loop is what makes the fixed indexes below valid: values has 19 entries, each
    // of the expected type. The error counts members from 1.
    for (size_t i = 0; i < kMembers.size(); ++i) {
        const Member& want = kMembers[i];
        const MemberType& t = m.types[i];
        bool ok = m.names[i] == want.name && t.bin == want.binType &&
                  (want.binType == kClass ? t.cls == want.cls : t.prim == want.prim);
        if (!ok) throw Bad(std::string("member ") + std::to_string(i + 1) + " is not " + want.name);
    }
    const auto& v = o.values;
    stActionData d;
    // The indexes follow the order of kMembers. A change to that table needs the same change here
    // and in the value order of Serialise.
    d.CuePos = r.vec(v[0]);
    d.Cue_rotation = r.quat(v[1]);
    d.Cue_angle = r.quat(v[2]);
    d.Cue_spin = r.vec(v[3]);
    d.Cue_Sldier = r.vec(v[4]);
    r.classArray(v[5], kVector3Class, d.ballpos);
    r.classArray(v[6], kQuaternionClass, d.ballrotation);
    r.classArray(v[7], kVector3Class, d.ball_tr_ro);
    r.classArray(v[8], kVector3Class, d.ball_velocity);
    d.HitBallPos = r.vec(v[9]);
    // The member type only promises an array of integers; the object the reference leads to still
    // has to be checked for kind, element type and length.
    const Object& hit = r.object(v[10], "iHitBall");
    if (hit.kind != Object::kPrimArray || hit.prim != kInt32 || hit.values.size() != 2)
        throw Bad("iHitBall is not two 32-bit integers");
    d.iHitBall = {hit.values[0].i, hit.values[1].i};
    d.iType = v[11].i;
    // Loses nothing, since the value was read from 16 bits.
    d.iAction = static_cast<int16_t>(v[12].i);
    d.fTime = v[13].f;
    d.iNum = v[14].i;
    d.bCompleted = v[15].i != 0;
    d.fSpark = v[16].f;
    d.CueForce = v[17].f;
    d.bTurnChange = v[18].i != 0;
    return d;
}

}  // namespace

// The data is assigned only after Read has returned, so a refused input never leaves a half-filled
// record behind.
Decoded Deserialise(const uint8_t* p, size_t n) {
    Reader r(p, n);
    Decoded out;
    try {
        out.data = Read(r);
    } catch (const Bad& e) {
        out.error = e.what();
    }
    return out;
}

}  // namespace action_codec
