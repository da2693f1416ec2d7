// Local test identities for the Google and Apple sign-ins, which this desktop does not have. Off unless
// the game was started with --dev-signin NAME; even then they are used only against a development game
// server (one that answers "/check_dev"), so a production server never sees them.
#pragma once

#include <string>

struct DevSignIn {
    static inline std::string s_name;  // empty: off

    static bool Enabled() { return !s_name.empty(); }
    static std::string GoogleId() { return "dev-google-" + s_name; }
    static std::string AppleId() { return "dev-apple-" + s_name; }
};
