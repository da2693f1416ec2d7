// Chip and result changes sent with a request id apply once, however often the request arrives: sent
// twice, sent to another server of the pool, or resent by the game's HTTP client after its kept-alive
// connection died with the request already on the server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/http/http_client.h"
#include "game/core/catalogue.h"
#include "harness.h"

namespace it {
namespace {

int64_t Balance(Client& c, const Player& p) {
    return c.Post("/refresh_chip", p.Auth()).Json()["chip"].get<int64_t>();
}

int64_t GamesPlayed(Client& c, const Player& p) {
    return c.Post("/getalldata", p.Auth()).Json()["record"][0]["total"].get<int64_t>();
}

Fields WithId(Fields f, const std::string& id) {
    f.emplace_back("request_id", id);
    return f;
}

TEST(Requests, TheSameRequestTwiceAppliesOnce) {
    ServerProcess server({"--log-level", "warn"});
    Client c(server.port());
    Player p = SignUpGuest(c), other = SignUpGuest(c);
    Grant(server, p, 100000);

    // Each change: sent twice with one id, the second gets the first's reply and changes nothing.
    const int64_t cuePrice = catalogue::CuePrice(1);
    struct Case {
        const char* what;
        std::string path;
        Fields form;
        int64_t balanceChange;
    };
    const Case cases[] = {
        {"a stake", "/chip_update", p.With({{"chip", "-1000"}, {"inapp", "0"}}), -1000},
        {"a purchase", "/purchased_cue",
         p.With({{"chip", std::to_string(-cuePrice)}, {"cue", "3"}, {"cueIndex", "1"}}), -cuePrice},
        {"a match's result", "/update_result", ResultForm(p, {{"inning", "4"}, {"score", "3"}}), 0},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string id = "case" + std::to_string(++n) + "-0123456789abcdef";
        const int64_t before = Balance(c, p);
        auto first = c.Post(k.path, WithId(k.form, id));
        auto again = c.Post(k.path, WithId(k.form, id));
        EXPECT_EQ(first.status, 200) << k.what;
        EXPECT_FALSE(first.Json().contains("error")) << k.what << ": " << first.body;
        EXPECT_EQ(again.body, first.body) << k.what;
        EXPECT_EQ(Balance(c, p), before + k.balanceChange) << k.what;
    }
    EXPECT_EQ(GamesPlayed(c, p), 1) << "the result counted once";

    // A fresh id is a fresh change; an id is the caller's own, and names one operation.
    const int64_t before = Balance(c, p);
    EXPECT_EQ(c.Post("/chip_update", WithId(p.With({{"chip", "-1000"}, {"inapp", "0"}}), "fresh-0123456789"))
                  .Json()["chip"],
              before - 1000);
    Grant(server, other, 1000);
    EXPECT_EQ(c.Post("/chip_update",
                     WithId(other.With({{"chip", "-1000"}, {"inapp", "0"}}), "case1-0123456789abcdef"))
                  .Json()["chip"],
              0)
        << "another account's id of the same text";
    EXPECT_EQ(c.Post("/update_result", WithId(ResultForm(p), "case1-0123456789abcdef")).status, 400);
    for (const char* bad : {"short", "has space 012345", "ünïcode-0123456789"})
        EXPECT_EQ(c.Post("/chip_update", WithId(p.With({{"chip", "-1000"}, {"inapp", "0"}}), bad)).status,
                  400)
            << bad;

    // The penalty of a match the caller's opponent left: once, even when the game sends it twice.
    Player leaver = SignUpGuest(c);
    StartMatch(c, server, p);
    StartMatch(c, server, leaver);
    Grant(server, leaver, 5000);
    const Fields penalty{{"idx", std::to_string(leaver.idx)}, {"chip", "-1000"}, {"member_id", p.memberId}};
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(c.Post("/penalty_chip", WithId(penalty, "penalty-0123456789")).Json()["result"], 1) << i;
    EXPECT_EQ(Balance(c, leaver), 4000);
}

// Several servers share one database: a repeat that reaches another of them still changes nothing.
TEST(Requests, ARepeatOnAnotherServerAppliesOnce) {
    ServerProcess a({"--log-level", "warn"});
    ServerProcess b({"--log-level", "warn"}, a.db());
    Client ca(a.port()), cb(b.port());
    Player p = SignUpGuest(ca);
    Grant(a, p, 3000);
    const Fields stake = WithId(p.With({{"chip", "-1000"}, {"inapp", "0"}}), "pool-0123456789abcdef");
    auto first = ca.Post("/chip_update", stake);
    auto again = cb.Post("/chip_update", stake);
    EXPECT_EQ(first.Json()["chip"], 2000);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(Balance(cb, p), 2000);
}

// A TCP relay in front of the server that, once, passes a request on a reused connection to the
// server and then closes that connection without the reply: the request was carried out, the
// client heard nothing. libcurl then sends the request again on a fresh connection.
class DroppingRelay {
public:
    explicit DroppingRelay(uint16_t target) : m_target(target) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_listen, 16) != 0)
            throw std::runtime_error("relay cannot listen");
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_accept = std::thread([this] { AcceptLoop(); });
    }
    ~DroppingRelay() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_accept.join();
        for (auto& t : m_conns) t.join();
    }
    uint16_t port() const { return m_port; }
    int dropped() const { return m_dropped; }

private:
    // One whole HTTP message (header and Content-Length body) from fd into out; false at end of stream.
    static bool ReadMessage(int fd, std::string& buffer, std::string* out) {
        for (;;) {
            size_t end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t length = 0;
                size_t at = buffer.find("Content-Length:");
                if (at == std::string::npos) at = buffer.find("content-length:");
                if (at != std::string::npos && at < end) length = std::stoul(buffer.substr(at + 15));
                if (buffer.size() >= end + 4 + length) {
                    *out = buffer.substr(0, end + 4 + length);
                    buffer.erase(0, end + 4 + length);
                    return true;
                }
            }
            char chunk[4096];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    static void SendAll(int fd, const std::string& s) {
        for (size_t sent = 0; sent < s.size();) {
            ssize_t n = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }
    void AcceptLoop() {
        while (!m_stop) {
            int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            m_conns.emplace_back([this, client] { Serve(client); });
        }
    }
    void Serve(int client) {
        int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_target);
        if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            std::string fromClient, fromServer, request, reply;
            for (int n = 1; ReadMessage(client, fromClient, &request); ++n) {
                SendAll(server, request);
                if (!ReadMessage(server, fromServer, &reply)) break;
                // The second request of a connection is the first on a reused one.
                if (n == 2 && m_dropped.fetch_add(1) == 0) break;
                SendAll(client, reply);
            }
        }
        ::close(server);
        ::close(client);
    }

    uint16_t m_target;
    uint16_t m_port = 0;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_dropped{0};
    std::thread m_accept;
    std::vector<std::thread> m_conns;
};

TEST(Requests, AResendAfterADroppedConnectionAppliesOnce) {
    ServerProcess server({"--log-level", "warn"});
    Client c(server.port());
    // Without a request id the resend charges the stake twice; with one, once. A request on a fresh
    // connection is never resent.
    enum Kind { Identified, Plain, Fresh };
    for (Kind kind : {Identified, Plain, Fresh}) {
        const bool withId = kind == Identified;
        Player p = SignUpGuest(c);
        Grant(server, p, 3000);
        DroppingRelay relay(server.port());
        engine::HttpClient http;
        const std::string url = "http://127.0.0.1:" + std::to_string(relay.port());
        std::vector<engine::HttpResponse> replies;
        auto post = [&](const std::string& path, const Fields& form) {
            engine::HttpRequest request{url + path, EncodeForm(form)};
            request.freshConnection = kind == Fresh && path == "/chip_update";
            http.Post(request, [&](const engine::HttpResponse& r) { replies.push_back(r); });
            const size_t want = replies.size() + 1;
            for (int i = 0; i < 500 && replies.size() < want; ++i) {
                http.Wait(10);
                http.Poll();
            }
            return replies.size() == want ? replies.back() : engine::HttpResponse{};
        };
        ASSERT_TRUE(post("/refresh_chip", p.Auth()).ok());  // opens the connection the next one reuses
        Fields stake = p.With({{"chip", "-1000"}, {"inapp", "0"}});
        if (withId) stake = WithId(stake, "resend-0123456789abcdef");
        auto r = post("/chip_update", stake);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(relay.dropped(), kind == Fresh ? 0 : 1) << kind;
        if (withId) {
            EXPECT_EQ(nlohmann::json::parse(r.body)["chip"], 2000) << "the first reply, sent again";
        }
        EXPECT_EQ(Balance(c, p), kind == Plain ? 1000 : 2000) << kind;
    }
}

}  // namespace
}  // namespace it
