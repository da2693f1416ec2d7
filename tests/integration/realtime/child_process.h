#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A program started for a test, with a pipe to its stdin and one from its stdout (read as lines).
// Killed when the object goes away.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Send(const std::string& line);
    // The next line after the last expected one that starts with (or, if !prefix, contains) text.
    std::optional<std::string> Expect(const std::string& text, std::chrono::milliseconds timeout,
                                      bool prefix = true);
    std::optional<std::string> ExpectIf(const std::function<bool(const std::string&)>& match,
                                        std::chrono::milliseconds timeout);
    // All lines read so far that start with text; waits until there are at least n (or the timeout).
    std::vector<std::string> WaitCount(const std::string& text, size_t n, std::chrono::milliseconds timeout);
    std::vector<std::string> Matching(const std::string& text) const;
    void ReadFor(std::chrono::milliseconds d);

    void Kill(int signal);
    bool Exited();  // reaps it if so
    pid_t Pid() const { return m_pid; }

private:
    void ReaderLoop();
    std::vector<std::string> Snapshot(size_t from) const;

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_reaped = false;
    // A reader thread drains the child's stdout all the time, so a chatty child never blocks on it.
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    size_t m_cursor = 0;
};
