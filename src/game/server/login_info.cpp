/*
 * Maps a LoginInfo to JSON and back, member by member. The two lists of names must stay in step: a
 * name that only ToJson knows is lost on decoding without an error.
 */
#include "game/server/login_info.h"

#include <limits>

PayloadJson ToJson(const LoginInfo& info) {
    PayloadJson j;
    // PayloadJson keeps insertion order, so the order of these lines is the order in the stored
    // text, which the codec test compares whole.
    j["idx"] = info.idx;
    j["memberid"] = info.memberid;
    j["email"] = info.email;
    j["iStat"] = info.iStat;
    j["bLogin"] = info.bLogin;
    j["bGuest"] = info.bGuest;
    j["nickname"] = info.nickname;
    return j;
}

namespace {

void Read(const PayloadJson& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

void Read(const PayloadJson& j, const char* name, bool& out) {
    auto it = j.find(name);
    if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}

template <class T>
void ReadInt(const PayloadJson& j, const char* name, T& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return;
    // Parsed numbers without a minus sign are held as unsigned. They are compared as uint64_t,
    // because values from 2^63 up do not fit int64_t; 99999999999 exceeds the int32_t limit
    // 2147483647 and leaves idx alone.
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<T>::max())) out = static_cast<T>(v);
        return;
    }
    const auto v = it->get<int64_t>();
    if (v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max()) out = static_cast<T>(v);
}

}  // namespace

void FromJson(const PayloadJson& json, LoginInfo& info) {
    ReadInt(json, "idx", info.idx);
    Read(json, "memberid", info.memberid);
    Read(json, "email", info.email);
    ReadInt(json, "iStat", info.iStat);
    Read(json, "bLogin", info.bLogin);
    Read(json, "bGuest", info.bGuest);
    Read(json, "nickname", info.nickname);
}
