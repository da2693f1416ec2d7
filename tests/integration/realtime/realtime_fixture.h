#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

using namespace std::chrono_literals;

inline constexpr auto kWait = std::chrono::milliseconds(5000);

// A billiards-realtime on a free loopback port.
class ServerProcess {
public:
    explicit ServerProcess(int timeoutMs = 1500, int statusIntervalSeconds = 0,
                           std::vector<std::string> extraArgs = {});
    uint16_t Port() const { return m_port; }
    ChildProcess& Process() { return *m_proc; }

private:
    std::unique_ptr<ChildProcess> m_proc;
    uint16_t m_port = 0;
};

// One test client process speaking the line protocol of test_client.cpp.
class TestClient {
public:
    explicit TestClient(uint16_t port, const std::string& regions = "");
    // Sends a command and waits for its "ok"/"error" line; returns whether it was ok.
    bool Do(const std::string& command);
    std::optional<std::string> Expect(const std::string& prefix, std::chrono::milliseconds t = kWait) {
        return m_proc->Expect(prefix, t);
    }
    ChildProcess& Process() { return *m_proc; }

    // connect + join a random room or create one; returns the "joined" line.
    std::string Connect(const std::string& version, int timeoutMs = 1500);
    std::string JoinOrCreate(int maxPlayers = 2);
    std::string State();

private:
    std::unique_ptr<ChildProcess> m_proc;
};

// Reads "key=value" out of an event line.
std::string Field(const std::string& line, const std::string& key);
// The room name of a "joined <name> ..." line.
std::string RoomOf(const std::string& joinedLine);
