// billiards-realtime: the room service online matches run through.
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "backend/realtime/memory_directory.h"
#include "backend/realtime/realtime_server.h"
#include "backend/realtime/redis_directory.h"

namespace {

// Set by the signal handler and read by the loop at the end of main.
std::atomic<bool> g_stop{false};

// A handler may interrupt any code, so it only stores the flag; the shutdown itself runs in main.
void OnSignal(int) {
    g_stop = true;
}

}  // namespace

// Reads the options, checks what CLI11 cannot, starts the server on its directory, then polls
// until a signal arrives. Bad option values found here return 2, a failed start returns 1, and a
// stop by signal returns 0.
int main(int argc, char** argv) {
    backend::realtime::ServerOptions options;
    std::string logLevel = "info";
    std::string directoryUrl = "memory";
    std::string publicAddress;
    // One per core up to a cap: past that the clients' own sockets are the limit.
    constexpr int kMaxDefaultThreads = 8;
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1; 4
    // cores give 4 threads and 16 give 8. It must be set before the options are added, because
    // capture_default_str copies the current value into the help text. --threads may still go past
    // the cap, up to 64.
    options.threads = static_cast<int>(
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, unsigned(kMaxDefaultThreads)));
    CLI::App app{"billiards-realtime: rooms of two, remote calls and networked objects for online matches"};
    app.add_option("--port", options.port, "UDP port to listen on (0 picks a free one)")
        ->capture_default_str();
    app.add_option("--bind", options.bindAddress, "address to listen on (default: all)");
    // A CLI11 check returns an empty string to accept a value and an error text to refuse it, so a
    // code of 16 characters passes and one of 17 does not.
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
    app.add_option("--directory", directoryUrl,
                   "where rooms are listed: memory (this node alone) or redis://HOST:PORT, shared by several "
                   "nodes")
        ->capture_default_str();
    app.add_option("--public-address", publicAddress,
                   "host:port clients of other nodes are sent to (default: the bind address, or 127.0.0.1, "
                   "and the port)");
    app.add_option("--threads", options.threads,
                   "service threads, each with its own socket on the port (default: the cores, at most 8)")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    app.add_option(
           "--gather-us", options.gatherUs,
           "after a busy service, microseconds a thread lets datagrams gather before the next (0: none)")
        ->capture_default_str()
        ->check(CLI::Range(0, 20000));
    app.add_option("--log-level", logLevel, "trace, debug, info, warn or error")->capture_default_str();
    // This macro returns from main on a parse error and also after --help, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);

    // from_str gives off for names it does not know, so off counts as a real choice only when the
    // text itself was "off"; "verbose" ends here with an error instead of silencing the log.
    auto level = spdlog::level::from_str(logLevel);
    if (level == spdlog::level::off && logLevel != "off") {
        std::fprintf(stderr, "unknown log level %s\n", logLevel.c_str());
        return 2;
    }
    spdlog::set_level(level);
    // Test harnesses read the port from stdout, so every line goes out at once.
    spdlog::flush_on(spdlog::level::trace);

    std::string redisHost;
    int redisPort = 0;
    // With "memory" the parser is not called and redisHost stays empty, which is what selects the
    // directory further down.
    if (directoryUrl != "memory" && !backend::realtime::ParseRedisUrl(directoryUrl, &redisHost, &redisPort)) {
        std::fprintf(stderr, "--directory: memory or redis://HOST:PORT, not %s\n", directoryUrl.c_str());
        return 2;
    }
    // Checks only the length limit and that a colon is present: "host:5055" passes, "host" does
    // not.
    if (!publicAddress.empty() && (publicAddress.size() > engine::net::proto::kMaxNodeAddress ||
                                   publicAddress.find(':') == std::string::npos)) {
        std::fprintf(stderr, "--public-address: host:port\n");
        return 2;
    }

    // Declared before the server so that it is destroyed after it, on the early returns too: the
    // server is built on this directory.
    std::unique_ptr<backend::realtime::MatchmakingDirectory> directory;
    std::unique_ptr<backend::realtime::RealtimeServer> server;
    if (redisHost.empty()) {
        directory = std::make_unique<backend::realtime::MemoryDirectory>();
        server = std::make_unique<backend::realtime::RealtimeServer>(options, *directory);
        if (!server->Start()) return 1;
    } else {
        // The node's address is known once the port is bound, and the directory needs it to list the node.
        backend::realtime::RedisSettings settings;
        settings.host = redisHost;
        settings.port = redisPort;
        // The plain pointer keeps the concrete type for the Start call below; directory owns the
        // object from the next line on.
        auto* redis = new backend::realtime::RedisDirectory(settings);
        directory.reset(redis);
        server = std::make_unique<backend::realtime::RealtimeServer>(options, *directory);
        if (!server->Start()) return 1;
        // A wildcard bind is no address a client can connect to, so loopback stands in for it.
        // That reaches clients on this machine only; nodes on several machines need
        // --public-address.
        const std::string host = options.bindAddress.empty() || options.bindAddress == "0.0.0.0"
                                     ? std::string("127.0.0.1")
                                     : options.bindAddress;
        const std::string address =
            publicAddress.empty() ? host + ":" + std::to_string(server->Port()) : publicAddress;
        std::random_device random;
        // Two random values, each padded to eight hex digits, give names such as "eu-" plus 16
        // digits, so nodes of one region get different names in the shared directory.
        const std::string node = fmt::format("{}-{:08x}{:08x}", options.region, random(), random());
        if (!redis->Start(node, address)) {
            spdlog::error("cannot reach the directory at {}", directoryUrl);
            return 1;
        }
        spdlog::info("node {} listed in {} as {}", node, directoryUrl, address);
    }

    // Until here a signal has its default effect and ends the process at once; from here on it
    // only sets the flag, which the loop reads between polls.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) server->Poll(20);
    // Called once polling has ended, while the server and its directory both still exist.
    server->Shutdown();
    return 0;
}
