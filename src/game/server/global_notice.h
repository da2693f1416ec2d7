// The persistent notice line, as the server client reaches it. The notice component installs Show
// when it starts (and clears it when it goes); until then a notice only goes to the log.
#pragma once

#include <functional>
#include <string>

class GlobalNotice {
public:
    // Shows the localised text of a language key ("NETWORK_ERROR2").
    static inline std::function<void(const std::string& key)> Show;

    static void Notify(const std::string& key);
};
