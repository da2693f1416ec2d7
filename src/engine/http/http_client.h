// Asynchronous HTTP POSTs on libcurl's multi interface, advanced by Poll() once per frame on the game
// thread. A request never blocks the frame, several may be in flight, and each calls back exactly
// once, from Poll, in the order the replies complete. Requests on a kept-alive connection may be sent
// twice by libcurl itself (see HttpRequest::freshConnection).
//
//   HttpClient http;
//   http.Post({"http://127.0.0.1:3195/checkid", "idx=1&member_id=x"}, [](const HttpResponse& r) { ... });
//   app.onInput += [&] { http.Poll(); };
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string url;
    std::string body;
    std::string contentType = "application/x-www-form-urlencoded";
    // 0: no time-out of our own; the request waits as long as the connection lives.
    double timeoutSeconds = 0;
    // On a new connection, never a kept-alive one. libcurl sends a request again, unasked, when the
    // reused connection it went out on closes without a reply; but the server may have carried it
    // out already. A request that must not arrive twice and carries no request id goes this way.
    bool freshConnection = false;
};

struct HttpResponse {
    enum class Outcome {
        Ok,         // a complete reply with a status below 400
        HttpError,  // status 400 or above: the body is not read
        TimedOut,
        Failed,  // no reply: name, connection or transfer error
    };
    Outcome outcome = Outcome::Failed;
    long status = 0;    // 0 when no status line arrived
    std::string body;   // only for Ok
    std::string error;  // why it failed, for the log
    bool ok() const { return outcome == Outcome::Ok; }
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request and returns at once; the callback never runs inside Post.
    void Post(HttpRequest request, Callback callback);
    // Moves every transfer on without waiting and delivers the completed ones.
    void Poll();
    // Blocks up to timeoutMs for socket activity (tools and tests that do not run frames).
    void Wait(int timeoutMs);
    size_t InFlight() const { return m_transfers.size(); }

    // Replies larger than this fail instead of filling memory.
    size_t maxBodyBytes = 16u << 20;

    struct Transfer;

private:
    void* m_multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    std::vector<std::unique_ptr<Transfer>> m_refused;  // could not be started: fail at the next Poll
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace engine
