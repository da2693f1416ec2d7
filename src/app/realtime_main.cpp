// billiards-realtime: the room service online matches run through.
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "backend/realtime/memory_directory.h"
#include "backend/realtime/realtime_server.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

}  // namespace

int main(int argc, char** argv) {
    backend::realtime::ServerOptions options;
    std::string logLevel = "info";
    CLI::App app{"billiards-realtime: rooms of two, remote calls and networked objects for online matches"};
    app.add_option("--port", options.port, "UDP port to listen on (0 picks a free one)")
        ->capture_default_str();
    app.add_option("--bind", options.bindAddress, "address to listen on (default: all)");
    app.add_option("--region", options.region, "region code this server reports to clients")
        ->capture_default_str()
        ->check([](const std::string& r) { return r.empty() || r.size() > 16 ? "1 to 16 characters" : ""; });
    app.add_option("--timeout-ms", options.disconnectTimeoutMs,
                   "drop a client after this long without contact")
        ->capture_default_str()
        ->check(CLI::Range(500u, 600000u));
    app.add_option("--max-clients", options.maxClients, "most clients connected at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 4000));
    app.add_option("--max-per-address", options.maxPerAddress,
                   "connections one address may hold, half-open ones included")
        ->capture_default_str()
        ->check(CLI::Range(1, 4000));
    app.add_option("--objects-per-actor", options.roomLimits.objectsPerActor,
                   "networked objects one member may create in a room")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    app.add_option("--object-bytes", options.roomLimits.valueBytesPerObject,
                   "creation-value bytes of one networked object")
        ->capture_default_str();
    app.add_option("--room-object-bytes", options.roomLimits.valueBytesPerRoom,
                   "creation-value bytes of all networked objects of a room")
        ->capture_default_str();
    app.add_option("--status-interval", options.statusIntervalSeconds,
                   "seconds between status lines (0: none)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--log-level", logLevel, "trace, debug, info, warn or error")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    auto level = spdlog::level::from_str(logLevel);
    if (level == spdlog::level::off && logLevel != "off") {
        std::fprintf(stderr, "unknown log level %s\n", logLevel.c_str());
        return 2;
    }
    spdlog::set_level(level);
    // Test harnesses read the port from stdout, so every line goes out at once.
    spdlog::flush_on(spdlog::level::trace);

    backend::realtime::MemoryDirectory directory;
    backend::realtime::RealtimeServer server(options, directory);
    if (!server.Start()) return 1;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) server.Poll(20);
    server.Shutdown();
    return 0;
}
