/*
 * Runs a program with its stdin and stdout on pipes, so that a test can send it lines and wait for
 * its answers. A reader thread splits the output into m_lines under m_mutex, and the waiting calls
 * poll copies of that list. Expect and ExpectIf consume lines through m_cursor, while Matching and
 * WaitCount search from the first line each time.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child must not keep the parent's end of its own stdin, or it would never see end of file
    // there.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The pointers lead into argv's strings, which outlive the spawn call; the list must end with
    // a null pointer.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int rc = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // While the parent held this write end, read would never return 0 after the child's exit.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    m_in = in[1];
    m_out = out[0];
    // Lets the inner read loop end once the pipe is drained, so that m_stop is looked at again.
    fcntl(m_out, F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);  // a killed child must not take the test with it
    m_reader = std::thread([this] { ReaderLoop(); });
}

ChildProcess::~ChildProcess() {
    if (!Exited()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    // The reader notices the flag within one 20 ms poll. It must be joined before m_out is closed
    // under it.
    m_stop = true;
    m_reader.join();
    close(m_in);
    close(m_out);
}

void ChildProcess::Send(const std::string& line) {
    std::string l = line + "\n";
    size_t done = 0;
    while (done < l.size()) {
        // A write may take only part of the line, so the rest is sent in further rounds; an error
        // drops it silently.
        ssize_t n = write(m_in, l.data() + done, l.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void ChildProcess::ReaderLoop() {
    std::string partial;
    char buf[65536];
    while (!m_stop) {
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n;
        while ((n = read(m_out, buf, sizeof buf)) > 0) {
            partial.append(buf, static_cast<size_t>(n));
            std::lock_guard lock(m_mutex);
            size_t nl;
            // From "ab\ncd", "ab" is stored and "cd" waits for its newline.
            while ((nl = partial.find('\n')) != std::string::npos) {
                m_lines.push_back(partial.substr(0, nl));
                partial.erase(0, nl + 1);
            }
        }
        if (n == 0) return;  // the child closed its stdout
    }
}

std::vector<std::string> ChildProcess::Snapshot(size_t from) const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers match without holding the lock.
    return from < m_lines.size()
               ? std::vector<std::string>(m_lines.begin() + static_cast<long>(from), m_lines.end())
               : std::vector<std::string>{};
}

void ChildProcess::ReadFor(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

std::optional<std::string> ChildProcess::Expect(const std::string& text, std::chrono::milliseconds timeout,
                                                bool prefix) {
    return ExpectIf(
        [&](const std::string& l) {
            return prefix ? l.rfind(text, 0) == 0 : l.find(text) != std::string::npos;
        },
        timeout);
}

std::optional<std::string> ChildProcess::ExpectIf(const std::function<bool(const std::string&)>& match,
                                                  std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    size_t i = m_cursor;
    for (;;) {
        for (const auto& l : Snapshot(i)) {
            ++i;
            if (match(l)) {
                // The cursor moves past the match only; after a timeout it stays, and the same
                // lines can be searched again.
                m_cursor = i;
                return l;
            }
        }
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> ChildProcess::Matching(const std::string& text) const {
    std::vector<std::string> out;
    for (const auto& l : Snapshot(0))
        if (l.rfind(text, 0) == 0) out.push_back(l);
    return out;
}

std::vector<std::string> ChildProcess::WaitCount(const std::string& text, size_t n,
                                                 std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto m = Matching(text);
        // On timeout the result may hold fewer than n lines.
        if (m.size() >= n || std::chrono::steady_clock::now() >= until) return m;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Kill(int signal) {
    if (!m_reaped) kill(m_pid, signal);
}

bool ChildProcess::Exited() {
    if (m_reaped) return true;
    int status;
    // Reaping succeeds only once, so it is remembered; afterwards the pid may belong to another
    // process, and Kill must not signal it.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_reaped = true;
    return m_reaped;
}
