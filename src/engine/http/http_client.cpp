/*
 * Runs HTTP POSTs on a libcurl multi handle without blocking the caller. Post sets up a Transfer
 * and hands its easy handle to the multi handle, or queues it as refused. Poll advances the
 * sockets, turns finished transfers into responses and only then runs the callbacks. Each Transfer
 * owns what curl points into, so it must stay at its address until its handle is removed.
 */
#include "engine/http/http_client.h"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace engine {

// Held by unique_ptr because curl keeps raw pointers to this object, its request body and its
// error buffer. The destructor body runs before the members go, so the easy handle is released
// while those buffers still exist.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    HttpRequest request;
    Callback callback;
    std::string body;
    // Copied from maxBodyBytes in Post, so a later change affects only later requests.
    size_t limit = 0;
    bool tooLarge = false;
    struct curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending: a body of exactly limit bytes passes, one byte more fails.
    if (t->body.size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

HttpResponse Finish(HttpClient::Transfer& t, CURLcode code) {
    HttpResponse r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    // CURLOPT_FAILONERROR can let some statuses through, notably 401 and 407; this makes them
    // HttpError too.
    if (code == CURLE_OK && status >= 400) code = CURLE_HTTP_RETURNED_ERROR;
    if (code == CURLE_OK) {
        r.outcome = HttpResponse::Outcome::Ok;
        r.body = std::move(t.body);
        return r;
    }
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        r.outcome = HttpResponse::Outcome::HttpError;
        r.error = "HTTP " + std::to_string(status);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.outcome = HttpResponse::Outcome::TimedOut;
        r.error = "timed out";
    } else {
        r.outcome = HttpResponse::Outcome::Failed;
        // An oversized reply reaches here as curl's general write error, so the flag is tested
        // first to give the real reason.
        r.error = t.tooLarge   ? std::string("reply too large")
                  : t.error[0] ? std::string(t.error)
                               : curl_easy_strerror(code);
    }
    return r;
}

}  // namespace

HttpClient::HttpClient() {
    GlobalInit();
    m_multi = curl_multi_init();
    if (!m_multi) spdlog::error("http: could not create the transfer set; every request will fail");
}

HttpClient::~HttpClient() {
    *m_alive = false;
    // Handles leave the multi handle before they are freed, and the multi handle goes last, the
    // order libcurl asks for. Callbacks of unfinished requests are not run.
    for (auto& t : m_transfers) curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t->easy);
    m_transfers.clear();
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void HttpClient::Post(HttpRequest request, Callback callback) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->callback = std::move(callback);
    t->limit = maxBodyBytes;
    t->easy = curl_easy_init();
    if (!m_multi || !t->easy) {
        // Calling back here would break the promise that callbacks run only from Poll, so the
        // failure waits for the next one.
        m_refused.push_back(std::move(t));
        return;
    }
    CURL* e = t->easy;
    const std::string header = "Content-Type: " + t->request.contentType;
    curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // curl does not copy these bytes, so they must come from the request already moved into the
    // Transfer.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
    // Status 400 and above ends the transfer before the body is read.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    if (t->request.freshConnection) curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    // 0.3 seconds becomes 300 ms; with 0 the option stays unset.
    if (t->request.timeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->request.timeoutSeconds * 1000.0));
    // curl reads the header list while sending: it lives as long as the transfer.
    t->headers = curl_slist_append(nullptr, header.c_str());
    // An empty value removes curl's own Expect header, which could make a larger POST pause for a
    // "100 Continue" reply.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), e) != CURLM_OK) {
        m_refused.push_back(std::move(t));
        return;
    }
    m_transfers.push_back(std::move(t));
}

void HttpClient::Poll() {
    // Owns the finished transfers, so a callback stays valid while it runs even if it destroys the
    // client, and its new Posts do not disturb this list.
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> done;
    for (auto& t : m_refused) {
        HttpResponse r;
        r.error = "could not start the request";
        done.emplace_back(std::move(t), std::move(r));
    }
    m_refused.clear();
    if (m_multi && !m_transfers.empty()) {
        auto* multi = static_cast<CURLM*>(m_multi);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
            // Removing the handle invalidates msg, so the result and the private pointer are read
            // first.
            const CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi, msg->easy_handle);
            auto it =
                std::find_if(m_transfers.begin(), m_transfers.end(), [&](auto& p) { return p.get() == raw; });
            if (it == m_transfers.end()) continue;
            HttpResponse r = Finish(**it, code);
            done.emplace_back(std::move(*it), std::move(r));
            m_transfers.erase(it);
        }
    }
    for (auto& [t, r] : done)
        if (!r.ok()) spdlog::warn("http: {} failed: {}", t->request.url, r.error);
    // Callbacks may start requests or even destroy this client.
    std::weak_ptr<bool> alive = m_alive;
    for (auto& [t, r] : done) {
        if (t->callback) t->callback(r);
        // The pointer expires once the client is destroyed; no member may be touched after that,
        // and the remaining callbacks are dropped.
        if (alive.expired()) return;
    }
}

void HttpClient::Wait(int timeoutMs) {
    if (!m_multi || m_transfers.empty()) return;
    int fds = 0;
    curl_multi_poll(static_cast<CURLM*>(m_multi), nullptr, 0, timeoutMs, &fds);
}

}  // namespace engine
