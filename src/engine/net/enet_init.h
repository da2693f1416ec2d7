#pragma once

namespace engine::net {

// ENet wants one enet_initialize() per process before any host exists.
void EnsureEnetInitialized();

}  // namespace engine::net
