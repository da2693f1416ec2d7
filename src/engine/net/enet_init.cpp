/*
 * Initialises ENet once, whichever thread asks first; if that throws, the next call tries again.
 */
#include "engine/net/enet_init.h"

#include <enet/enet.h>

#include <mutex>
#include <stdexcept>

namespace engine::net {

void EnsureEnetInitialized() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) throw std::runtime_error("ENet failed to initialise");
    });
}

}  // namespace engine::net
