// The game's in-process back end: its game server answers over HTTP and its realtime service lets a
// client connect, both on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "embedded_backend.h"
#include "engine/http/http_client.h"
#include "engine/net/net_client.h"
#include "engine/net/net_listener.h"

namespace {

struct Connected : engine::net::NetListener {
    bool connected = false;
    void OnConnectedToMaster() override { connected = true; }
};

// Calls step on this thread about every 10 ms until it returns true or the limit passes. The step
// has to drive its client itself, as nothing else here polls it. The steady clock keeps changes of
// the system time from altering the limit.
template <class F>
bool PollUntil(F&& step, std::chrono::seconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (step()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(EmbeddedBackend, ServesTheGameAndTheRealtimeService) {
    // The process id keeps parallel runs apart; the folder is cleared first in case an earlier
    // process with the same id left files.
    auto dir = std::filesystem::temp_directory_path() / ("embedded-it-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);

    EmbeddedBackend backend;
    EmbeddedBackend::Options options;
    options.dataDir = dir;
    options.realtimePort = 0;
    ASSERT_TRUE(backend.Start(options));

    engine::HttpClient http;
    engine::HttpResponse reply;
    bool done = false;
    http.Post({backend.ServerUrl() + "/check_server", "version=1"}, [&](const engine::HttpResponse& r) {
        reply = r;
        done = true;
    });
    ASSERT_TRUE(PollUntil([&] {
        http.Poll();
        return done;
    }));
    EXPECT_TRUE(reply.ok()) << reply.error;
    // The database file in dir shows that the server took the dataDir option.
    EXPECT_TRUE(std::filesystem::exists(dir / "server.db"));

    engine::net::NetClient client;
    Connected listener;
    client.AddListener(&listener);
    auto address = engine::net::ParseServerAddress(backend.RealtimeAddress());
    ASSERT_TRUE(address);
    // With the list emptied, the one region the client can pick is the local service, and
    // fixedRegion names it.
    client.Regions().Clear();
    client.Regions().Set("local", *address);
    engine::net::ConnectSettings settings;
    settings.appVersion = "embedded-test";
    settings.fixedRegion = "local";
    ASSERT_TRUE(client.Connect(settings));
    EXPECT_TRUE(PollUntil([&] {
        client.Service();
        return listener.connected;
    }));
    // Both ends stop before the folder goes, since the server keeps its database there.
    client.Disconnect();
    backend.Stop();
    std::filesystem::remove_all(dir);
}
