/*
 * Runs a billiards-server as a child process, with its database, outbox and port file in one
 * temporary directory. Start forks the program and polls the port file for the port the system
 * chose; Stop ends and reaps the child. TakeCode and Grant go around the network, through the
 * outbox files and the database file, so they depend on the same directory.
 */
#include "game_server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <thread>
#include <vector>

#include "backend/storage/storage.h"

namespace fs = std::filesystem;

// Gives an empty string when the variable is unset or empty, or names a path that does not exist.
std::string GameServerProcess::Program() {
    const char* p = std::getenv("BILLIARDS_SERVER_BIN");
    return p && *p && fs::exists(p) ? p : "";
}

GameServerProcess::GameServerProcess(std::vector<std::string> extraArgs) : m_extra(std::move(extraArgs)) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // literal.
    char tmpl[] = "/tmp/serverclient_XXXXXX";
    m_dir = mkdtemp(tmpl) ? tmpl : "/tmp/serverclient";
}

GameServerProcess::~GameServerProcess() {
    // The server must be gone before its directory is removed, since it keeps its files there.
    Stop();
    std::error_code ec;
    // The error_code overload reports a failure without throwing, which matters in a destructor.
    fs::remove_all(m_dir, ec);
}

bool GameServerProcess::Start() {
    const std::string program = Program();
    if (program.empty()) return false;
    const std::string portFile = m_dir + "/port";
    // A port file left by an earlier Start would otherwise be read as the new server's port.
    fs::remove(portFile);
    std::vector<std::string> args = {program,
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--db",
                                     "sqlite:" + m_dir + "/server.db",
                                     "--mail",
                                     "outbox:" + m_dir + "/outbox",
                                     "--mail-interval",
                                     "0",
                                     "--dev",
                                     "--log-level",
                                     "warn",
                                     "--threads",
                                     "2",
                                     "--port-file",
                                     portFile,
                                     "--starting-chips",
                                     "0"};
    // Extra arguments come after the standard ones.
    args.insert(args.end(), m_extra.begin(), m_extra.end());
    m_pid = fork();
    if (m_pid == 0) {
        std::vector<char*> argv;
        // The pointers refer to the strings in args, which must stay alive and unchanged until
        // execv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the parent then sees an early exit.
        _exit(127);
    }
    // Up to 1000 looks 10 ms apart, about 10 seconds. An absent or still empty port file just
    // fails the read and is tried again.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(portFile);
        int port = 0;
        if (in >> port && port > 0) {
            m_port = static_cast<uint16_t>(port);
            return true;
        }
        int status = 0;
        // WNOHANG makes this a quick look; a match also reaps the child, so the pid must be
        // forgotten.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            std::cerr << "billiards-server exited early\n";
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::cerr << "billiards-server did not start listening\n";
    Stop();
    return false;
}

void GameServerProcess::Stop() {
    // Makes a second Stop harmless, and keeps kill from getting 0 or -1, which address groups of
    // processes and not one child.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Allows about 3 seconds (300 times 10 ms) for a clean shutdown before SIGKILL, which cannot
    // be ignored, so the blocking wait after it ends.
    for (int i = 0; i < 300; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

std::optional<std::string> GameServerProcess::TakeCode(const std::string& address, int timeoutMs) {
    static const std::regex code(R"(code is (\d{6}))");
    const fs::path outbox = m_dir + "/outbox";
    // Looks every 20 ms, so the default 5000 allows 251 looks. Even a timeout of 0 looks once.
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        std::vector<fs::path> mails;
        std::error_code ec;
        // With the error code, an outbox that does not exist yet counts as an empty one.
        for (auto& e : fs::directory_iterator(outbox, ec))
            if (e.path().extension() == ".eml") mails.push_back(e.path());
        // Ordered by file name and walked from the back, so the last name that matches wins.
        std::sort(mails.begin(), mails.end());
        for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
            std::ifstream in(*it);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::smatch m;
            if (text.find(address) == std::string::npos || !std::regex_search(text, m, code)) continue;
            // Removed so that the next call for this address cannot return the same code again.
            fs::remove(*it);
            return m[1].str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

void GameServerProcess::Grant(int64_t idx, int64_t chips) {
    // Opens the server's own database file from the test process. The client's local balance does
    // not change until a reply from the server brings the new one.
    auto storage = backend::OpenStorage("sqlite:" + m_dir + "/server.db", 1);
    storage->ApplyChips(idx, chips, "grant", false, std::time(nullptr));
}
