// The game's own back end inside the game process: the game server on SQLite in the user data folder
// and the realtime room service, both on loopback, so one command gives the whole game on one machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class EmbeddedBackend {
public:
    struct Options {
        std::filesystem::path dataDir;  // server.db and outbox/ go here
        uint16_t httpPort = 0;          // 0: any free port
        uint16_t realtimePort = 5055;   // taken if free, else any free port
        // "smtp://host:port" (or smtps://) sends the code mails; empty: one readable file per mail in
        // OutboxDir(dataDir).
        std::string mail;
        bool maintenance = false;  // for trying the start-up screens
        int64_t minVersion = 1;
        int64_t mailInterval = 60;  // at most one code mail per account in this many seconds
        int signUpsPerHour = 30;    // accounts one client address may create in an hour
        bool dev = true;            // local play: Google and Apple ids taken as sent
    };

    // Where the local server leaves its code mails when no SMTP server is given.
    static std::filesystem::path OutboxDir(const std::filesystem::path& dataDir) {
        return dataDir / "outbox";
    }

    EmbeddedBackend();
    ~EmbeddedBackend();  // stops both services
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    // Starts both services; false (with a log line) when either cannot start.
    bool Start(const Options& options);
    void Stop();

    // "http://127.0.0.1:PORT", for ServerMgr.
    std::string ServerUrl() const;
    // "127.0.0.1:PORT", for the realtime client's region table.
    std::string RealtimeAddress() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
