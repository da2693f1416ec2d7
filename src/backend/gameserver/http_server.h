// The HTTP/1.1 front of the game server: keep-alive connections spread over I/O threads, the requests
// that reach the database handed to a pool of workers, every request checked for size and form before
// a handler sees it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "backend/gameserver/game_api.h"
#include "backend/gameserver/web_pages.h"

namespace backend {

struct HttpOptions {
    std::string address = "127.0.0.1";
    uint16_t port = 3195;
    int threads = 4;      // I/O threads, each with its own connections
    int workers = 4;      // threads that run the requests reaching the database
    std::string tlsCert;  // both set: HTTPS
    std::string tlsKey;
    size_t bodyLimit = 8192;
    size_t maxFields = 32;
    int idleSeconds = 30;    // a kept-alive connection waiting for its next request
    int headerSeconds = 10;  // the whole header, however slowly it trickles in
    int maxConnections = 10000;
    int maxPerAddress = 64;  // one address may not hold the whole cap
    // A server inside another program (the game) leaves SIGINT and SIGTERM to that program.
    bool handleSignals = true;
};

// "HOST:PORT", "[V6]:PORT" or ":PORT"; false when malformed.
bool ParseListen(const std::string& text, std::string* address, uint16_t* port);

class HttpServer {
public:
    HttpServer(HttpOptions options, GameApi& api, Storage& storage);
    ~HttpServer();

    // Binds and listens; throws when the address cannot be bound. Returns the bound port.
    uint16_t Listen();
    // Also answer GETs of the web pages (rankings, player pages); before Run.
    void ServeWeb(WebPages* pages);
    // Serves until Stop() or SIGINT/SIGTERM.
    void Run();
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace backend
