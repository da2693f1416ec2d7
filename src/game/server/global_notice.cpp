/*
 * Hands the key to the subscribers of Show, or logs a warning when there are none.
 */
#include "game/server/global_notice.h"

#include <spdlog/spdlog.h>

void GlobalNotice::Notify(const std::string& key) {
    if (Show) {
        Show(key);
    } else {
        spdlog::warn("notice: {}", key);
    }
}
