/*
 * Checks that loopback URLs count as reachable with or without a port, slash or IPv6 brackets.
 */
#include "game/server/network_check.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkCheck, AServerOnThisMachineIsAlwaysReachable) {
    for (const char* url :
         {"http://127.0.0.1:3195", "http://localhost:3195/", "https://[::1]:8443", "http://127.1.2.3"})
        EXPECT_TRUE(NetworkReachable(url)) << url;
}

}  // namespace
