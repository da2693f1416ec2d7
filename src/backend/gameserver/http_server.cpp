#include "backend/gameserver/http_server.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backend/gameserver/response_head.h"

namespace backend {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = net::ip::tcp;

namespace {

// Paths go into the log; anything odd in them is replaced so a request cannot forge log lines.
std::string LoggablePath(beast::string_view target) {
    std::string out;
    for (char c : target.substr(0, 64)) out.push_back(c > 0x20 && c < 0x7f ? c : '?');
    if (target.size() > 64) out += "...";
    return out;
}

bool FormContentType(beast::string_view type) {
    if (type.empty()) return true;
    auto semi = type.find(';');
    auto base = type.substr(0, semi);
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    return beast::iequals(base, "application/x-www-form-urlencoded");
}

// True when the Accept-Encoding list names gzip without refusing it (q=0).
bool AcceptsGzip(beast::string_view header) {
    for (size_t at = 0; at < header.size();) {
        size_t end = header.find(',', at);
        if (end == beast::string_view::npos) end = header.size();
        beast::string_view item = header.substr(at, end - at);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        const size_t semi = item.find(';');
        beast::string_view name = item.substr(0, semi);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (beast::iequals(name, "gzip")) {
            if (semi == beast::string_view::npos) return true;
            beast::string_view q = item.substr(semi + 1);
            while (!q.empty() && q.front() == ' ') q.remove_prefix(1);
            return !(q == "q=0" || q == "q=0.0" || q == "q=0.00" || q == "q=0.000");
        }
        at = end + 1;
    }
    return false;
}

// One I/O context per thread: a connection lives on one thread from accept to close, so reading,
// parsing and writing take no lock. Requests that reach the database run on the workers instead, so a
// slow query or a group commit's flush never holds up the other connections of that thread, and many
// writes can wait on one flush together; the quick reads run on the thread, those the storage can send
// without waiting for them (PostgreSQL's) on the thread's own connection.
std::vector<std::unique_ptr<net::io_context>> MakeContexts(int n) {
    std::vector<std::unique_ptr<net::io_context>> out;
    for (int i = 0; i < std::max(1, n); ++i) out.push_back(std::make_unique<net::io_context>(1));
    return out;
}

}  // namespace

struct HttpServer::Impl {
    HttpOptions options;
    GameApi& api;
    Storage& storage;
    // Declared before the contexts: sessions destroyed with a context give their address back here.
    std::atomic<int> connections{0};
    std::mutex perAddressMutex;
    std::unordered_map<std::string, int> perAddress;
    std::vector<std::unique_ptr<net::io_context>> contexts = MakeContexts(options.threads);
    // Each context's own database reads, where the storage has them (after the contexts: they go first).
    std::vector<std::unique_ptr<AsyncReads>> reads;
    net::thread_pool workers{static_cast<size_t>(std::max(1, options.workers))};
    size_t nextContext = 0;
    std::optional<ssl::context> tls;
    tcp::acceptor acceptor{*contexts[0]};
    net::signal_set signals{*contexts[0]};
    net::steady_timer acceptPause{*contexts[0]};
    WebPages* web = nullptr;

    // Counts a connection from address; false (nothing counted) when the address holds its share.
    bool Admit(const std::string& address) {
        std::lock_guard lock(perAddressMutex);
        int& n = perAddress[address];
        if (n >= options.maxPerAddress) {
            if (n == 0) perAddress.erase(address);
            return false;
        }
        ++n;
        return true;
    }
    void Release(const std::string& address) {
        std::lock_guard lock(perAddressMutex);
        auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    }

    Impl(HttpOptions o, GameApi& a, Storage& s) : options(std::move(o)), api(a), storage(s) {
        for (auto& c : contexts) reads.push_back(storage.OpenAsyncReads(*c));
        if (options.handleSignals) {
            signals.add(SIGINT);
            signals.add(SIGTERM);
        }
    }

    // The whole answer to req, header and body, written into out (whose buffer is reused).
    void Respond(const http::request<http::string_body>& req, const std::string& peer, std::string* out) {
        const auto started = std::chrono::steady_clock::now();
        beast::string_view target = req.target();
        beast::string_view path = target.substr(0, target.find('?'));
        Reply reply;
        try {
            std::optional<Reply> page;
            const bool get = req.method() == http::verb::get || req.method() == http::verb::head;
            if (path == "/healthz") {
                bool ok = storage.Healthy();
                reply = Reply{ok ? 200 : 503, ok ? "ok" : "storage unavailable", "text/plain"};
            } else if (web && get &&
                       (page = web->Get(std::string_view(target.data(), target.size()),
                                        AcceptsGzip(req[http::field::accept_encoding])))) {
                reply = std::move(*page);
            } else if (!api.Knows(std::string_view(path.data(), path.size()))) {
                reply = Reply{404, "{\"error\":\"not found\"}", "application/json"};
            } else if (req.method() != http::verb::post) {
                reply = Reply{405, "{\"error\":\"POST only\"}", "application/json"};
            } else if (!FormContentType(req[http::field::content_type])) {
                reply = Reply{415, "{\"error\":\"form expected\"}", "application/json"};
            } else {
                auto form = Form::Parse(req.body(), options.maxFields);
                if (!form) {
                    reply = BadRequest("malformed form");
                } else {
                    reply = api.Handle(std::string_view(path.data(), path.size()), *form, peer);
                }
            }
        } catch (const std::exception& e) {
            reply = Failed(path, e);
        }
        Finish(req, reply, started, out);
    }

    static Reply Failed(beast::string_view path, const std::exception& e) {
        spdlog::error("{} failed: {}", LoggablePath(path), e.what());
        return Reply{500, "{\"error\":\"internal\"}", "application/json"};
    }

    // Starts the answer to req when its reads can wait on the database without holding up this
    // thread; done then runs on this thread with the answer written into out. False: Respond instead.
    template <class Done>
    bool RespondLater(const http::request<http::string_body>& req, const std::string& peer, AsyncReads* reads,
                      std::string* out, Done done) {
        beast::string_view target = req.target();
        beast::string_view path = target.substr(0, target.find('?'));
        const std::string_view route(path.data(), path.size());
        if (!reads || req.method() != http::verb::post || !api.AnswersAsync(route) || !api.Knows(route) ||
            !FormContentType(req[http::field::content_type]))
            return false;
        auto form = Form::Parse(req.body(), options.maxFields);
        if (!form) return false;
        const auto started = std::chrono::steady_clock::now();
        api.HandleAsync(
            route, *form, peer, *reads,
            [this, &req, path, started, out, done = std::move(done)](Reply reply, std::exception_ptr error) {
                if (error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const std::exception& e) {
                        reply = Failed(path, e);
                    } catch (...) {
                        reply = Failed(path, std::runtime_error("unknown failure"));
                    }
                }
                Finish(req, reply, started, out);
                done();
            });
        return true;
    }

    // The head and body of reply written into out, and the request's log line.
    void Finish(const http::request<http::string_body>& req, const Reply& reply,
                std::chrono::steady_clock::time_point started, std::string* out) {
        beast::string_view target = req.target();
        beast::string_view path = target.substr(0, target.find('?'));
        ResponseHead head(*out, reply.status, req.version());
        head.Field("Server", "billiards-server");
        head.Field("Content-Type", reply.contentType);
        if (!reply.contentEncoding.empty()) head.Field("Content-Encoding", reply.contentEncoding);
        if (web && (path.starts_with("/rankings") || path.starts_with("/player/")))
            head.Field("Vary", "Accept-Encoding");
        // The pages' files change only with a new server; the font alone is megabytes.
        if (web && reply.status == 200 && (path.starts_with("/web/") || path == "/favicon.ico"))
            head.Field("Cache-Control", "public, max-age=86400");
        if (reply.contentType.rfind("text/html", 0) == 0) {
            // Names on the pages are player input: even one that slipped through escaping runs nothing.
            head.Field(
                "Content-Security-Policy",
                "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; font-src 'self'; "
                "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
            head.Field("X-Content-Type-Options", "nosniff");
            head.Field("Referrer-Policy", "no-referrer");
        }
        // The length stays for a HEAD; the body goes.
        head.End(reply.body.size(), req.keep_alive());
        if (req.method() != http::verb::head) out->append(reply.body);
        if (spdlog::should_log(spdlog::level::info)) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            spdlog::info("{} {} {} {:.2f}ms", std::string(req.method_string()), LoggablePath(path),
                         reply.status, ms);
        }
    }

    // Answered on the connection's own thread: the quick operations, and the web pages, which are kept
    // built. Everything else goes to the workers.
    bool Immediate(const http::request<http::string_body>& req) const {
        beast::string_view target = req.target();
        beast::string_view path = target.substr(0, target.find('?'));
        if (req.method() != http::verb::post) return web && req.method() == http::verb::get;
        return api.QuickToAnswer(std::string_view(path.data(), path.size()));
    }
};

namespace {

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    // The address was admitted by the caller; the session gives it back when it ends.
    Session(Stream stream, HttpServer::Impl& server, std::string address, AsyncReads* reads)
        : m_stream(std::move(stream)), m_server(server), m_address(std::move(address)), m_reads(reads) {
        ++m_server.connections;
    }
    ~Session() {
        --m_server.connections;
        m_server.Release(m_address);
    }

    void Start() {
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            beast::get_lowest_layer(m_stream).expires_after(
                std::chrono::seconds(m_server.options.idleSeconds));
            m_stream.async_handshake(ssl::stream_base::server,
                                     [self = this->shared_from_this()](beast::error_code ec) {
                                         if (!ec) self->Read();
                                     });
        } else {
            Read();
        }
    }

private:
    void Read() {
        m_parser.emplace();
        m_parser->body_limit(m_server.options.bodyLimit);
        m_parser->header_limit(8192);
        // One deadline for the whole header, which a byte now and then does not move: a new
        // connection has the header time, a kept-alive one waits its idle time for the next request.
        const int wait = m_served == 0 ? m_server.options.headerSeconds : m_server.options.idleSeconds;
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(wait));
        http::async_read_header(m_stream, m_buffer, *m_parser,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    if (ec) return self->OnRead(ec);
                                    self->OnHeader();
                                });
    }

    // HTTP clients such as libcurl hold back a larger body until the server says "100 Continue".
    void OnHeader() {
        const auto& req = m_parser->get();
        if (beast::iequals(req[http::field::expect], "100-continue") && !m_parser->is_done()) {
            auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(m_stream, *cont,
                              [self = this->shared_from_this(), cont](beast::error_code ec, size_t) {
                                  if (ec) return self->Close();
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(
            m_stream, m_buffer, *m_parser,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == net::error::operation_aborted)
            return Close();
        if (ec == http::error::body_limit) return Fail(http::status::payload_too_large, "body over limit");
        if (ec == http::error::header_limit)
            return Fail(http::status::request_header_fields_too_large, "header");
        if (ec) {
            // A malformed request earns a 400; a dropped connection just ends.
            if (ec.category() == http::make_error_code(http::error::bad_target).category())
                return Fail(http::status::bad_request, "malformed request");
            return Close();
        }
        m_request = m_parser->release();
        ++m_served;
        m_keepAlive = m_request.keep_alive();
        // No timer runs while the request is answered: the connection waits for its own answer.
        beast::get_lowest_layer(m_stream).expires_never();
        if (m_server.Immediate(m_request)) {
            // The connection's reads of its own thread, sent without waiting: the thread serves the
            // others meanwhile.
            if (m_server.RespondLater(m_request, m_address, m_reads, &m_out,
                                      [self = this->shared_from_this()] { self->Write(); }))
                return;
            m_server.Respond(m_request, m_address, &m_out);
            return Write();
        }
        // Nothing else touches the session until the answer is posted back to its thread.
        net::post(m_server.workers, [self = this->shared_from_this()] {
            self->m_server.Respond(self->m_request, self->m_address, &self->m_out);
            net::post(self->m_stream.get_executor(), [self] { self->Write(); });
        });
    }

    void Fail(http::status status, const char* why) {
        spdlog::info("- - {} ({})", static_cast<int>(status), why);
        Reply reply{static_cast<int>(status), "{\"error\":\"bad request\"}", "application/json"};
        ResponseHead head(m_out, reply.status, 11);
        head.Field("Content-Type", reply.contentType);
        head.End(reply.body.size(), false);
        m_out.append(reply.body);
        m_keepAlive = false;
        Write();
    }

    void Write() {
        // A client that stops reading its answer does not hold the connection for good.
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(m_server.options.idleSeconds));
        net::async_write(m_stream, net::buffer(m_out),
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) return;
                             if (!self->m_keepAlive) return self->Close();
                             self->Read();
                         });
    }

    void Close() {
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(5));
            m_stream.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            beast::error_code ignored;
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    Stream m_stream;
    HttpServer::Impl& m_server;
    std::string m_address;
    AsyncReads* m_reads;
    int m_served = 0;
    bool m_keepAlive = true;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::request<http::string_body> m_request;
    std::string m_out;
};

void Accept(HttpServer::Impl& s) {
    // Connections are dealt to the threads' contexts in turn.
    const size_t at = s.nextContext++ % s.contexts.size();
    net::io_context& home = *s.contexts[at];
    s.acceptor.async_accept(home, [&s, at](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted) return;
        if (ec) {
            // Out of file descriptors, most likely: pause instead of spinning on the error.
            s.acceptPause.expires_after(std::chrono::milliseconds(50));
            s.acceptPause.async_wait([&s](beast::error_code e) {
                if (!e) Accept(s);
            });
            return;
        }
        beast::error_code peerError;
        const auto peer = socket.remote_endpoint(peerError);
        const std::string address = peerError ? std::string() : peer.address().to_string();
        if (s.connections >= s.options.maxConnections) {
            beast::error_code ignored;
            socket.close(ignored);  // full: refuse rather than starve the connections being served
        } else if (!s.Admit(address)) {
            spdlog::warn("refused a connection: {} holds its {} connections", address,
                         s.options.maxPerAddress);
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            // The session starts on its own thread, where all its work then runs.
            auto executor = socket.get_executor();
            if (s.tls) {
                auto session = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                    beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *s.tls), s,
                    address, s.reads[at].get());
                net::post(executor, [session] { session->Start(); });
            } else {
                auto session = std::make_shared<Session<beast::tcp_stream>>(
                    beast::tcp_stream(std::move(socket)), s, address, s.reads[at].get());
                net::post(executor, [session] { session->Start(); });
            }
        }
        Accept(s);
    });
}

}  // namespace

bool ParseListen(const std::string& text, std::string* address, uint16_t* port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = text.substr(0, colon);
    std::string p = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) host = "0.0.0.0";
    if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
    int v = std::stoi(p);
    if (v > 65535) return false;
    beast::error_code ec;
    net::ip::make_address(host, ec);
    if (ec) return false;
    *address = host;
    *port = static_cast<uint16_t>(v);
    return true;
}

HttpServer::HttpServer(HttpOptions options, GameApi& api, Storage& storage)
    : m_impl(std::make_unique<Impl>(std::move(options), api, storage)) {
    if (!m_impl->options.tlsCert.empty() || !m_impl->options.tlsKey.empty()) {
        m_impl->tls.emplace(ssl::context::tls_server);
        m_impl->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                 ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        m_impl->tls->use_certificate_chain_file(m_impl->options.tlsCert);
        m_impl->tls->use_private_key_file(m_impl->options.tlsKey, ssl::context::pem);
    }
}

HttpServer::~HttpServer() = default;

void HttpServer::ServeWeb(WebPages* pages) {
    m_impl->web = pages;
}

uint16_t HttpServer::Listen() {
    auto& a = m_impl->acceptor;
    tcp::endpoint ep{net::ip::make_address(m_impl->options.address), m_impl->options.port};
    a.open(ep.protocol());
    a.set_option(net::socket_base::reuse_address(true));
    a.bind(ep);
    a.listen(net::socket_base::max_listen_connections);
    return a.local_endpoint().port();
}

void HttpServer::Run() {
    auto& m = *m_impl;
    if (m.options.handleSignals) m.signals.async_wait([this](beast::error_code, int) { Stop(); });
    Accept(m);
    std::vector<net::executor_work_guard<net::io_context::executor_type>> busy;
    for (auto& c : m.contexts) busy.push_back(net::make_work_guard(*c));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < m.contexts.size(); ++i) threads.emplace_back([&m, i] { m.contexts[i]->run(); });
    m.contexts[0]->run();
    for (auto& t : threads) t.join();
    // The requests still being answered finish before the caller takes down what they use.
    m.workers.join();
}

void HttpServer::Stop() {
    net::post(*m_impl->contexts[0], [this] {
        beast::error_code ignored;
        m_impl->acceptor.close(ignored);
        for (auto& c : m_impl->contexts) c->stop();
    });
}

}  // namespace backend
