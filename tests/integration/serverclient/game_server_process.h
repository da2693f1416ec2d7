// A billiards-server process on a fresh SQLite file and mail outbox, on a free loopback port.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GameServerProcess {
public:
    // The program from BILLIARDS_SERVER_BIN; empty when the build has none.
    static std::string Program();

    explicit GameServerProcess(std::vector<std::string> extraArgs = {});
    ~GameServerProcess();
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    // Starts it and waits until it listens; false (with the reason on stderr) when it does not.
    bool Start();
    void Stop();
    bool Running() const { return m_pid > 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Its database, for a test to read what the server stored.
    std::string DatabaseUrl() const { return "sqlite:" + m_dir + "/server.db"; }

    // The six-digit code of the newest mail to the address (the mail is removed once read).
    std::optional<std::string> TakeCode(const std::string& address, int timeoutMs = 5000);
    // An operator's grant straight into the server's database.
    void Grant(int64_t idx, int64_t chips);

private:
    std::vector<std::string> m_extra;
    std::string m_dir;
    pid_t m_pid = -1;
    uint16_t m_port = 0;
};
