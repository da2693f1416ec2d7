/*
 * Starts the server and the scripted clients as child processes and turns their line output into
 * values a test can check. The server must come up first: its port is read from its own output and
 * then handed to each client. A client command goes out as one line, and its acknowledgement is
 * awaited apart from the events it causes, so a caller that needs the outcome waits a second time.
 */
#include "realtime_fixture.h"

#include <sstream>

ServerProcess::ServerProcess(int timeoutMs, int statusIntervalSeconds, std::vector<std::string> extraArgs) {
    std::vector<std::string> argv{REALTIME_SERVER_PATH,
                                  "--port",
                                  "0",
                                  "--bind",
                                  "127.0.0.1",
                                  "--timeout-ms",
                                  std::to_string(timeoutMs),
                                  "--status-interval",
                                  std::to_string(statusIntervalSeconds)};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    m_proc = std::make_unique<ChildProcess>(argv);
    auto line = m_proc->Expect("listening on UDP port ", kWait, false);
    if (!line) throw std::runtime_error("billiards-realtime did not start");
    // The 9 is the length of "UDP port ", so a line ending in "UDP port 40123" yields 40123.
    m_port = static_cast<uint16_t>(std::stoi(line->substr(line->find("UDP port ") + 9)));
}

TestClient::TestClient(uint16_t port, const std::string& regions) {
    std::vector<std::string> argv{REALTIME_TEST_CLIENT_PATH, "--server", "127.0.0.1:" + std::to_string(port)};
    if (!regions.empty()) {
        argv.push_back("--regions");
        argv.push_back(regions);
    }
    m_proc = std::make_unique<ChildProcess>(argv);
}

bool TestClient::Do(const std::string& command) {
    std::string word = command.substr(0, command.find(' '));
    m_proc->Send(command);
    // Whole-line match on the first word: "rpc others 3 Big" waits for "ok rpc" or "error rpc". A
    // timeout and an error both return false.
    auto line = m_proc->ExpectIf(
        [&](const std::string& l) { return l == "ok " + word || l == "error " + word; }, kWait);
    return line && line->rfind("ok ", 0) == 0;
}

std::string TestClient::Connect(const std::string& version, int timeoutMs) {
    EXPECT_TRUE(Do("connect " + version + " - " + std::to_string(timeoutMs)));
    auto c = Expect("connected");
    EXPECT_TRUE(c) << "no connection for " << version;
    return c.value_or("");
}

std::string TestClient::JoinOrCreate(int maxPlayers) {
    EXPECT_TRUE(Do("joinrandom"));
    auto r = m_proc->ExpectIf(
        [](const std::string& l) {
            return l.rfind("joined ", 0) == 0 || l.rfind("joinrandomfailed", 0) == 0;
        },
        kWait);
    if (r && r->rfind("joinrandomfailed", 0) == 0) {
        // Finding and creating are two requests here, so clients that must meet call this one
        // after the other.
        EXPECT_TRUE(Do("create " + std::to_string(maxPlayers)));
        r = Expect("joined ");
    }
    EXPECT_TRUE(r) << "never joined a room";
    return r.value_or("");
}

std::string TestClient::State() {
    m_proc->Send("state");
    return m_proc->Expect("state ", kWait).value_or("");
}

std::string Field(const std::string& line, const std::string& key) {
    std::istringstream in(line);
    std::string token;
    while (in >> token)
        if (token.rfind(key + "=", 0) == 0) return token.substr(key.size() + 1);
    return "";
}

std::string RoomOf(const std::string& joinedLine) {
    std::istringstream in(joinedLine);
    std::string word, name;
    in >> word >> name;
    return name;
}
