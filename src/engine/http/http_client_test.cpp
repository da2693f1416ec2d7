/*
 * Exercises HttpClient against CannedServer over real loopback sockets, plus a table of UrlEncode
 * cases. Most tests post requests, drive the client with RunUntilDone and then inspect what the
 * callbacks captured. Servers are declared before the client that uses them, so the client is
 * destroyed first and its connections close before the server joins its threads.
 */
#include "engine/http/http_client.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/http/canned_http_server.h"
#include "engine/http/url_encode.h"

namespace engine {
namespace {

// Polls as a frame loop would, until every request has called back.
void RunUntilDone(HttpClient& http) {
    // The bound keeps a stuck request from hanging the test: 2000 waits of up to 5 ms come to
    // about 10 seconds.
    for (int i = 0; i < 2000 && http.InFlight() > 0; ++i) {
        http.Wait(5);
        http.Poll();
    }
    // InFlight() does not count requests that could not be started, so one more Poll delivers
    // those.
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
        // The server did send a body with both error statuses; the client must not pass it on.
        EXPECT_TRUE(got[i].body.empty());
    }
    EXPECT_EQ(got[1].status, 404);
    auto bodies = server.Bodies();
    EXPECT_EQ(bodies.size(), 3u);
}

TEST(HttpClient, CallbacksRunOnceInReplyOrder) {
    CannedServer server([](const std::string& path, const std::string&) {
        // The first request posted is answered 300 ms late. Each connection has its own thread, so
        // the second reply can overtake it.
        return CannedServer::Answer{200, path, path == "/slow" ? 300 : 0};
    });
    HttpClient http;
    std::vector<std::string> order;
    http.Post({server.Url("/slow"), ""}, [&](const HttpResponse& r) { order.push_back(r.body); });
    http.Post({server.Url("/fast"), ""}, [&](const HttpResponse& r) { order.push_back(r.body); });
    EXPECT_TRUE(order.empty()) << "never calls back inside Post";
    RunUntilDone(http);
    EXPECT_EQ(order, (std::vector<std::string>{"/fast", "/slow"}));
    // Further polls must not deliver a finished request again.
    for (int i = 0; i < 5; ++i) http.Poll();
    EXPECT_EQ(order.size(), 2u);
}

TEST(HttpClient, RefusedConnectionsAndTimeoutsFail) {
    int port;
    {
        CannedServer gone([](const std::string&, const std::string&) { return CannedServer::Answer{}; });
        // The text before the port is 17 characters long, so substr(17) leaves the number. The
        // server is gone when the scope ends, and connecting to that port should then be refused.
        port = std::stoi(gone.Url("").substr(17));
    }
    CannedServer silent([](const std::string&, const std::string&) {
        CannedServer::Answer a;
        a.silent = true;
        return a;
    });
    HttpClient http;
    HttpResponse refused, timedOut;
    http.Post({"http://127.0.0.1:" + std::to_string(port) + "/x", ""},
              [&](const HttpResponse& r) { refused = r; });
    HttpRequest slow{silent.Url("/x"), ""};
    // The server reads this request but never replies, so only the time-out can finish it.
    slow.timeoutSeconds = 0.3;
    http.Post(slow, [&](const HttpResponse& r) { timedOut = r; });
    RunUntilDone(http);
    EXPECT_EQ(refused.outcome, HttpResponse::Outcome::Failed);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(timedOut.outcome, HttpResponse::Outcome::TimedOut);
}

TEST(HttpClient, CallbackMayStartAnotherRequestOrDestroyTheClient) {
    CannedServer server([](const std::string& path, const std::string&) {
        return CannedServer::Answer{200, path};
    });
    auto http = std::make_unique<HttpClient>();
    std::vector<std::string> seen;
    http->Post({server.Url("/first"), ""}, [&](const HttpResponse& r) {
        seen.push_back(r.body);
        http->Post({server.Url("/second"), ""}, [&](const HttpResponse& r2) {
            seen.push_back(r2.body);
            // Destroys the client from inside its own Poll, which must then return without
            // touching a member.
            http.reset();
        });
    });
    // The client is tested on each round because the second callback resets the pointer.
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
    // A response starts out as Failed, so it is set to Ok first; the check below then proves that
    // the callback ran.
    r.outcome = HttpResponse::Outcome::Ok;
    http.Post({"file:///etc/passwd", ""}, [&](const HttpResponse& x) { r = x; });
    RunUntilDone(http);
    EXPECT_EQ(r.outcome, HttpResponse::Outcome::Failed);
    EXPECT_TRUE(r.body.empty());
}

// Covers the unreserved set, form separators, a multi-byte character, the percent sign itself and
// empty input. A space must become %20, not a plus sign, and hex digits are upper case.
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
