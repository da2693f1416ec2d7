#include "engine/http/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/http/url_encode.h"

namespace engine {
namespace {

// A loopback HTTP server for the client's own tests: one thread per connection, canned replies.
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
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 16);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { AcceptLoop(); });
    }
    ~CannedServer() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
        for (auto& t : m_conns) t.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_bodies;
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
        const std::string path = in.substr(in.find(' ') + 1, in.find(' ', in.find(' ') + 1) - in.find(' ') - 1);
        const std::string body = in.substr(headerEnd + 4, need);
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_bodies.push_back(body);
        }
        Answer a = m_handler(path, body);
        if (a.silent) {
            while (!m_stop && recv(c, buf, sizeof buf, 0) > 0) {
            }
            close(c);
            return;
        }
        if (a.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
        std::string out = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
        close(c);
    }

    Handler m_handler;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_conns;
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
};

// Polls as a frame loop would, until every request has called back.
void RunUntilDone(HttpClient& http) {
    for (int i = 0; i < 2000 && http.InFlight() > 0; ++i) {
        http.Wait(5);
        http.Poll();
    }
    http.Poll();
}

TEST(HttpClient, DeliversOkRepliesAndFailsErrorStatusesWithoutTheirBody) {
    CannedServer server([](const std::string& path, const std::string&) {
        if (path == "/ok") return CannedServer::Answer{200, "{\"a\":1}"};
        if (path == "/missing") return CannedServer::Answer{404, "{\"idx\":5}"};
        return CannedServer::Answer{500, "oops"};
    });
    HttpClient http;
    std::vector<HttpResponse> got(3);
    int calls = 0;
    http.Post({server.Url("/ok"), "x=1"}, [&](const HttpResponse& r) { got[0] = r, ++calls; });
    http.Post({server.Url("/missing"), "x=2"}, [&](const HttpResponse& r) { got[1] = r, ++calls; });
    http.Post({server.Url("/boom"), "x=3"}, [&](const HttpResponse& r) { got[2] = r, ++calls; });
    RunUntilDone(http);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(got[0].ok());
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[0].body, "{\"a\":1}");
    for (int i : {1, 2}) {
        EXPECT_EQ(got[i].outcome, HttpResponse::Outcome::HttpError);
        EXPECT_TRUE(got[i].body.empty());
    }
    EXPECT_EQ(got[1].status, 404);
    auto bodies = server.Bodies();
    EXPECT_EQ(bodies.size(), 3u);
}

TEST(HttpClient, CallbacksRunOnceInReplyOrder) {
    CannedServer server([](const std::string& path, const std::string&) {
        return CannedServer::Answer{200, path, path == "/slow" ? 300 : 0};
    });
    HttpClient http;
    std::vector<std::string> order;
    http.Post({server.Url("/slow"), ""}, [&](const HttpResponse& r) { order.push_back(r.body); });
    http.Post({server.Url("/fast"), ""}, [&](const HttpResponse& r) { order.push_back(r.body); });
    EXPECT_TRUE(order.empty()) << "never calls back inside Post";
    RunUntilDone(http);
    EXPECT_EQ(order, (std::vector<std::string>{"/fast", "/slow"}));
    for (int i = 0; i < 5; ++i) http.Poll();
    EXPECT_EQ(order.size(), 2u);
}

TEST(HttpClient, RefusedConnectionsAndTimeoutsFail) {
    int port;
    {
        CannedServer gone([](const std::string&, const std::string&) { return CannedServer::Answer{}; });
        port = std::stoi(gone.Url("").substr(17));
    }
    CannedServer silent([](const std::string&, const std::string&) {
        CannedServer::Answer a;
        a.silent = true;
        return a;
    });
    HttpClient http;
    HttpResponse refused, timedOut;
    http.Post({"http://127.0.0.1:" + std::to_string(port) + "/x", ""}, [&](const HttpResponse& r) { refused = r; });
    HttpRequest slow{silent.Url("/x"), ""};
    slow.timeoutSeconds = 0.3;
    http.Post(slow, [&](const HttpResponse& r) { timedOut = r; });
    RunUntilDone(http);
    EXPECT_EQ(refused.outcome, HttpResponse::Outcome::Failed);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(timedOut.outcome, HttpResponse::Outcome::TimedOut);
}

TEST(HttpClient, CallbackMayStartAnotherRequestOrDestroyTheClient) {
    CannedServer server([](const std::string& path, const std::string&) { return CannedServer::Answer{200, path}; });
    auto http = std::make_unique<HttpClient>();
    std::vector<std::string> seen;
    http->Post({server.Url("/first"), ""}, [&](const HttpResponse& r) {
        seen.push_back(r.body);
        http->Post({server.Url("/second"), ""}, [&](const HttpResponse& r2) {
            seen.push_back(r2.body);
            http.reset();
        });
    });
    for (int i = 0; i < 2000 && http && seen.size() < 2; ++i) {
        http->Wait(5);
        http->Poll();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"/first", "/second"}));
    EXPECT_EQ(http, nullptr);
}

TEST(HttpClient, NonHttpSchemesAreRefused) {
    HttpClient http;
    HttpResponse r;
    r.outcome = HttpResponse::Outcome::Ok;
    http.Post({"file:///etc/passwd", ""}, [&](const HttpResponse& x) { r = x; });
    RunUntilDone(http);
    EXPECT_EQ(r.outcome, HttpResponse::Outcome::Failed);
    EXPECT_TRUE(r.body.empty());
}

TEST(UrlEncode, KeepsUnreservedAndEscapesEverythingElseAsUtf8Bytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"a b+c&d=e", "a%20b%2Bc%26d%3De"},
        {"user@mail.com", "user%40mail.com"},
        {"\xED\x95\x9C", "%ED%95%9C"},  // one Korean syllable
        {"%", "%25"},
        {"", ""},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(UrlEncode(in), out) << in;
}

}  // namespace
}  // namespace engine
