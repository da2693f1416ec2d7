/*
 * Runs the HTTP game server and the realtime room service inside the calling process, each on its
 * own thread and bound to loopback. Start builds the HTTP side first, from storage up to the
 * listening server, then the realtime side; a failure it detects in either goes through Stop. Both
 * threads work on the one Impl, so Stop joins them before freeing what they use. The address
 * getters report bound ports, so call them after Start has returned true.
 */
#include "embedded_backend.h"

#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "backend/gameserver/game_api.h"
#include "backend/gameserver/http_server.h"
#include "backend/gameserver/mailer.h"
#include "backend/realtime/memory_directory.h"
#include "backend/realtime/realtime_server.h"
#include "backend/storage/storage.h"

struct EmbeddedBackend::Impl {
    std::unique_ptr<backend::Storage> storage;
    std::unique_ptr<backend::Mailer> mailer;
    std::unique_ptr<backend::GameApi> api;
    std::unique_ptr<backend::HttpServer> http;
    std::thread httpThread;
    uint16_t httpPort = 0;

    backend::realtime::MemoryDirectory directory;
    std::unique_ptr<backend::realtime::RealtimeServer> realtime;
    std::thread realtimeThread;
    std::atomic<bool> stopRealtime{false};
    uint16_t realtimePort = 0;
};

EmbeddedBackend::EmbeddedBackend() : m_impl(std::make_unique<Impl>()) {}

// Destroying a std::thread that is still joinable ends the process, so both are joined before Impl
// goes.
EmbeddedBackend::~EmbeddedBackend() {
    Stop();
}

bool EmbeddedBackend::Start(const Options& o) {
    Impl& m = *m_impl;
    try {
        std::filesystem::create_directories(o.dataDir);
        // The database holds member ids and the outbox holds codes: keep them to this user.
        ::chmod(o.dataDir.c_str(), 0700);
        const int threads = 2;
        m.storage = backend::OpenStorage("sqlite:" + (o.dataDir / "server.db").string(), threads + 2);
        m.mailer = backend::MakeMailer(o.mail.empty() ? "outbox:" + OutboxDir(o.dataDir).string() : o.mail,
                                       "noreply@billiards.invalid");
        backend::ApiSettings settings;
        settings.dev = o.dev;
        settings.maintenance = o.maintenance;
        settings.minVersion = o.minVersion;
        settings.codeInterval = o.mailInterval;
        settings.signUpsPerPeerHour = o.signUpsPerHour;
        m.api = std::make_unique<backend::GameApi>(settings, *m.storage, *m.mailer);
        backend::HttpOptions http;
        http.address = "127.0.0.1";
        http.port = o.httpPort;
        http.threads = threads;
        // Signals stay with the host process; Stop ends this server instead.
        http.handleSignals = false;
        m.http = std::make_unique<backend::HttpServer>(http, *m.api, *m.storage);
        m.httpPort = m.http->Listen();
        m.httpThread = std::thread([&m] { m.http->Run(); });
    } catch (const std::exception& e) {
        spdlog::error("the local game server did not start: {}", e.what());
        Stop();
        return false;
    }

    // The wanted port is tried first, then 0 for any free one: with 5055 taken, the second pass
    // binds another. A failed server is reset, so null after the loop means both tries failed.
    for (uint16_t port : {o.realtimePort, uint16_t(0)}) {
        backend::realtime::ServerOptions ro;
        ro.port = port;
        ro.bindAddress = "127.0.0.1";
        ro.statusIntervalSeconds = 0;
        m.realtime = std::make_unique<backend::realtime::RealtimeServer>(ro, m.directory);
        if (m.realtime->Start()) break;
        m.realtime.reset();
    }
    if (!m.realtime) {
        spdlog::error("the local realtime service did not start");
        Stop();
        return false;
    }
    m.realtimePort = m.realtime->Port();
    m.realtimeThread = std::thread([&m] {
        while (!m.stopRealtime) m.realtime->Poll(20);
        // Runs on the polling thread, so Poll and Shutdown do not overlap.
        m.realtime->Shutdown(100);
    });
    spdlog::info("local back end: game server on 127.0.0.1:{}, realtime on 127.0.0.1:{}", m.httpPort,
                 m.realtimePort);
    return true;
}

// Also cleans up after a partial Start: null servers and unjoinable threads are skipped.
void EmbeddedBackend::Stop() {
    Impl& m = *m_impl;
    if (m.http) m.http->Stop();
    if (m.httpThread.joinable()) m.httpThread.join();
    m.stopRealtime = true;
    if (m.realtimeThread.joinable()) m.realtimeThread.join();
    // Users go before what they use: http was built on api and storage, api on storage and mailer.
    m.http.reset();
    m.api.reset();
    m.mailer.reset();
    m.storage.reset();
    m.realtime.reset();
}

std::string EmbeddedBackend::ServerUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->httpPort);
}

std::string EmbeddedBackend::RealtimeAddress() const {
    return "127.0.0.1:" + std::to_string(m_impl->realtimePort);
}
