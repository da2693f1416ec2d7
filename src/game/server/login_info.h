// The signed-in identity kept on the device (preference "LoginInfo", packed with EncodeJson).
#pragma once

#include <cstdint>
#include <string>

#include "game/server/json_payload.h"

struct LoginInfo {
    int32_t idx = 0;       // the account's numeric id on the server
    std::string memberid;  // the account's credential issued by the server
    std::string email;
    int64_t iStat = 0;     // LoginStat
    bool bLogin = false;   // signed in during this run
    bool bGuest = false;   // the pending sign-up is a guest account
    std::string nickname;  // not filled by the client

    bool operator==(const LoginInfo&) const = default;
};

// Kinds and states of an account (LoginInfo::iStat).
struct LoginStat {
    enum : int64_t { None = 0, EmailUnconfirmed = 1, Email = 2, Apple = 3, Google = 4, Guest = 100 };
    // The values a stored log-in may be restored from at start-up.
    static bool Usable(int64_t s) { return s == Email || s == Apple || s == Google || s == Guest; }
};

PayloadJson ToJson(const LoginInfo& info);
// Members of the wrong type keep the record's values.
void FromJson(const PayloadJson& json, LoginInfo& info);
