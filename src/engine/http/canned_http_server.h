// A loopback HTTP server with canned replies, for tests of code that talks HTTP: one thread per
// connection, each request answered by a handler. Header only; include it from *_test.cpp files.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// The constructor starts an accept thread, which starts one thread per connection; each serves a
// single request and closes. The handler runs on those connection threads, possibly several at
// once, so state it shares needs its own locking.
class CannedServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        int delayMs = 0;
        bool silent = false;  // accept, read, never answer
    };
    using Handler = std::function<Answer(const std::string& path, const std::string& body)>;

    explicit CannedServer(Handler h) : m_handler(std::move(h)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, so the system picks a free one; getsockname then
        // reads it back for Url(). Listening begins before the thread starts, so a client can
        // connect as soon as the constructor returns.
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 16);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { AcceptLoop(); });
    }
    ~CannedServer() {
        m_stop = true;
        // Wakes the accept thread from its blocking accept, which then fails and ends the loop.
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
        // The accept thread is the one that appends to m_conns, so it is joined before this list
        // is walked. A silent connection waits in recv until its client sends or closes, and this
        // join waits with it.
        for (auto& t : m_conns) t.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Request bodies and paths in arrival order.
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_bodies;
    }
    std::vector<std::string> Paths() {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_paths;
    }

private:
    void AcceptLoop() {
        while (!m_stop) {
            int c = accept(m_listen, nullptr, nullptr);
            if (c < 0) return;
            m_conns.emplace_back([this, c] { Serve(c); });
        }
    }
    void Serve(int c) {
        std::string in;
        char buf[4096];
        size_t headerEnd = std::string::npos, need = 0;
        while (true) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, static_cast<size_t>(n));
            // A request may arrive in several pieces, so the end of the headers is searched for
            // until found, and the body length is read just once. With headerEnd at 120 and a
            // 3-byte body, reading stops at 127 bytes.
            if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
                auto p = in.find("Content-Length: ");
                need = p == std::string::npos ? 0 : std::stoul(in.substr(p + 16));
            }
            if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + need) break;
        }
        if (headerEnd == std::string::npos) {
            close(c);
            return;
        }
        // Takes the text between the first two spaces: "POST /ok HTTP/1.1" has them at 4 and 8, so
        // 3 characters from 5 give "/ok".
        const std::string path =
            in.substr(in.find(' ') + 1, in.find(' ', in.find(' ') + 1) - in.find(' ') - 1);
        const std::string body = in.substr(headerEnd + 4, need);
        {
            // The lock ends before the handler runs, so a slow answer does not hold up other
            // connections, and silent requests are recorded too.
            std::lock_guard<std::mutex> l(m_mutex);
            m_bodies.push_back(body);
            m_paths.push_back(path);
        }
        Answer a = m_handler(path, body);
        if (a.silent) {
            while (!m_stop && recv(c, buf, sizeof buf, 0) > 0) {
            }
            close(c);
            return;
        }
        if (a.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
        std::string out =
            "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Type: application/json\r\n" +
            "Content-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        // MSG_NOSIGNAL turns a client that has already hung up into a failed send instead of a
        // SIGPIPE that would end the test process.
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
        close(c);
    }

    Handler m_handler;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_conns;
    // Guards m_bodies and m_paths, which connection threads fill while the test reads copies.
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
    std::vector<std::string> m_paths;
};

}  // namespace engine
