// The persistent notice line, as the server client reaches it. The notice component subscribes to Show
// when it starts (and leaves when it goes); until then a notice only goes to the log.
#pragma once

#include <string>

#include "engine/core/event.h"

class GlobalNotice {
public:
    // Raised with a language key ("NETWORK_ERROR2") whose localised text the line shows.
    static inline engine::Event<const std::string&> Show;

    static void Notify(const std::string& key);
};
