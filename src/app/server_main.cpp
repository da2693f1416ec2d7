// billiards-server: the game's HTTP server (accounts, chips, purchases, results, presence, boards).
#include <spdlog/async.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backend/gameserver/game_api.h"
#include "backend/gameserver/http_server.h"
#include "backend/gameserver/mailer.h"
#include "backend/gameserver/seed_demo.h"
#include "backend/gameserver/web_pages.h"
#include "backend/storage/storage.h"

namespace {

std::filesystem::path DataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "billiards";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "billiards";
    return std::filesystem::current_path() / "billiards-data";
}

// Log lines, one per request among them, are written by a thread of their own so that no request waits
// on the terminal or the disk. A full queue makes the callers wait rather than drop a line. Every slot is
// made up front at about 400 bytes: 8,192 of them (3 MiB) hold a burst of a tenth of a second at full
// rate; 65,536 took 26 MiB, two thirds of the server, from the start.
struct AsyncLog {
    AsyncLog() {
        spdlog::init_thread_pool(8192, 1);
        spdlog::set_default_logger(spdlog::stdout_color_mt<spdlog::async_factory>("billiards-server"));
    }
    ~AsyncLog() { spdlog::shutdown(); }  // the queued lines are written before the process ends
};

}  // namespace

int main(int argc, char** argv) {
    const auto data = DataDir();
    std::string listen = "127.0.0.1:3195";
    std::string db = "sqlite:" + (data / "server.db").string();
    std::string mail = "outbox:" + (data / "outbox").string();
    std::string mailFrom = "noreply@billiards.invalid";
    std::string tlsCert, tlsKey, portFile, logLevel = "info";
    bool maintenance = false, dev = false;
    int64_t minVersion = 1;
    // I/O threads, when not given: half the cores on SQLite, two thirds on PostgreSQL, at least two.
    // No request waits long on its thread (PostgreSQL's reads are pipelined on the thread's loop,
    // writes go to the workers), so a thread per core only adds switches, and the server shares its
    // machine with the database's processes, the TLS proxy or its load: one per core beside four
    // threads of load doubled the reads' p99. PostgreSQL gets more because each thread reads through
    // one connection, which is one database process: 10 threads on 15 cores read a quarter more than
    // 8. Two, so that one slow read (a big board rebuilt) does not stall every connection.
    int threads = 0;
    int workers = 64;  // enough requests in flight that one group commit's flush answers many
    int boardOffset = 0;
    int64_t mailInterval = 60;

    CLI::App app{"billiards-server: the game server (HTTP, port 3195)"};
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // the last one given wins
    app.add_option("--listen", listen, "address:port to listen on")
        ->envname("BILLIARDS_LISTEN")
        ->capture_default_str();
    app.add_option("--db", db, "sqlite:PATH or postgresql://...")
        ->envname("BILLIARDS_DB")
        ->capture_default_str();
    app.add_option("--mail", mail,
                   "outbox:DIR (one .eml per mail) or smtp://host:port; SMTP login from "
                   "BILLIARDS_SMTP_USER / BILLIARDS_SMTP_PASSWORD")
        ->envname("BILLIARDS_MAIL")
        ->capture_default_str();
    app.add_option("--mail-from", mailFrom, "sender address of the code mails")
        ->envname("BILLIARDS_MAIL_FROM")
        ->capture_default_str();
    app.add_flag("--maintenance", maintenance, "tell clients the server is under maintenance")
        ->envname("BILLIARDS_MAINTENANCE");
    app.add_option("--min-version", minVersion, "lowest client protocol version accepted")
        ->envname("BILLIARDS_MIN_VERSION")
        ->capture_default_str();
    app.add_option("--tls-cert", tlsCert, "PEM certificate chain: serve HTTPS")
        ->envname("BILLIARDS_TLS_CERT");
    app.add_option("--tls-key", tlsKey, "PEM private key for --tls-cert")->envname("BILLIARDS_TLS_KEY");
    app.add_flag("--dev", dev, "development mode: accept Google and Apple ids as sent")
        ->envname("BILLIARDS_DEV");
    app.add_option("--threads", threads,
                   "I/O threads, each serving its share of the connections (default: half the cores on "
                   "SQLite, two thirds on PostgreSQL)")
        ->envname("BILLIARDS_THREADS");
    app.add_option("--workers", workers, "threads that run the requests reaching the database")
        ->envname("BILLIARDS_WORKERS")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--board-utc-offset", boardOffset,
                   "time zone of the weekly and monthly boards, minutes from UTC")
        ->envname("BILLIARDS_BOARD_UTC_OFFSET")
        ->capture_default_str();
    app.add_option("--mail-interval", mailInterval, "at most one code mail per account in this many seconds")
        ->envname("BILLIARDS_MAIL_INTERVAL")
        ->capture_default_str();
    backend::HttpOptions http;
    backend::ApiSettings limits;
    app.add_option("--max-connections", http.maxConnections, "open connections the server holds at most")
        ->envname("BILLIARDS_MAX_CONNECTIONS")
        ->capture_default_str();
    app.add_option("--max-per-address", http.maxPerAddress, "open connections one client address may hold")
        ->envname("BILLIARDS_MAX_PER_ADDRESS")
        ->capture_default_str();
    app.add_option("--header-timeout", http.headerSeconds,
                   "seconds a new connection has for its whole request header")
        ->envname("BILLIARDS_HEADER_TIMEOUT")
        ->capture_default_str();
    app.add_option("--idle-timeout", http.idleSeconds,
                   "seconds a kept-alive connection waits for its next request")
        ->envname("BILLIARDS_IDLE_TIMEOUT")
        ->capture_default_str();
    app.add_option("--starting-chips", limits.startingChips, "chips a new account starts with")
        ->envname("BILLIARDS_STARTING_CHIPS")
        ->check(CLI::Range(int64_t{0}, int64_t{1000000000}))
        ->capture_default_str();
    app.add_option("--chip-gain-per-day", limits.chipGainPerDay,
                   "chips one account may gain from grants and results in a day")
        ->envname("BILLIARDS_CHIP_GAIN_PER_DAY")
        ->capture_default_str();
    app.add_option("--presence-max", limits.presenceMax,
                   "players a lobby room's count may show; larger counts and changes are refused")
        ->envname("BILLIARDS_PRESENCE_MAX")
        ->capture_default_str();
    app.add_option("--signups-per-client-hour", limits.signUpsPerPeerHour,
                   "accounts one client address may create in an hour")
        ->envname("BILLIARDS_SIGNUPS_PER_CLIENT_HOUR")
        ->capture_default_str();
    app.add_option("--codes-per-client-hour", limits.codesPerPeerHour,
                   "code mails one client address may ask for in an hour")
        ->envname("BILLIARDS_CODES_PER_CLIENT_HOUR")
        ->capture_default_str();
    app.add_option("--codes-per-address-hour", limits.codesPerAddressHour,
                   "code mails one e-mail address may get in an hour, from every account together")
        ->envname("BILLIARDS_CODES_PER_ADDRESS_HOUR")
        ->capture_default_str();
    app.add_option("--wrong-code-lockout", limits.wrongCodesLockout,
                   "wrong codes typed for one account, across codes, that lock its code log-in")
        ->envname("BILLIARDS_WRONG_CODE_LOCKOUT")
        ->capture_default_str();
    app.add_option("--lockout-seconds", limits.lockoutSeconds,
                   "the window the wrong codes are counted in; the lock lasts until they are this old")
        ->envname("BILLIARDS_LOCKOUT_SECONDS")
        ->capture_default_str();
    app.add_option("--match-seconds", limits.matchSeconds,
                   "how long after its stake a match may report its result, refund or penalty")
        ->envname("BILLIARDS_MATCH_SECONDS")
        ->capture_default_str();
    app.add_option("--request-memory", limits.requestMemory,
                   "seconds the reply to a chip or result change's request id is kept, so a repeat of it "
                   "changes nothing")
        ->envname("BILLIARDS_REQUEST_MEMORY")
        ->capture_default_str()
        ->check(CLI::Range(int64_t{60}, int64_t{30} * 86400));
    app.add_option("--tickets-per-client", limits.ticketsPerPeer,
                   "live log-in tickets (from /check_email) one client address may hold")
        ->envname("BILLIARDS_TICKETS_PER_CLIENT")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error")
        ->envname("BILLIARDS_LOG_LEVEL")
        ->capture_default_str();
    app.add_option("--port-file", portFile, "write the bound port to this file once listening");
    std::string publicUrl;
    backend::WebSettings web;
#ifdef BILLIARDS_GENERATED_ASSET_DIR
    web.assets.artDir = BILLIARDS_GENERATED_ASSET_DIR;
#endif
#ifdef BILLIARDS_SOURCE_ASSET_DIR
    web.textDir = BILLIARDS_SOURCE_ASSET_DIR;
#endif
    // The game's second choice of font: browsers refuse Nanum Gothic's file (an empty TSI3 table).
    web.assets.fontFile = "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
    app.add_option("--public-url", publicUrl,
                   "the server's address as players' browsers reach it (their pages' addresses start "
                   "with it); default http://LISTEN")
        ->envname("BILLIARDS_PUBLIC_URL");
    app.add_option("--web-art", web.assets.artDir,
                   "folder with image/flags and image/character for the web pages")
        ->envname("BILLIARDS_WEB_ART")
        ->capture_default_str();
    app.add_option("--web-text", web.textDir, "folder with the localizedText_*.json the web pages use")
        ->envname("BILLIARDS_WEB_TEXT")
        ->capture_default_str();
    app.add_option("--web-font", web.assets.fontFile, "TrueType font the web pages use")
        ->envname("BILLIARDS_WEB_FONT")
        ->capture_default_str();
    app.add_option("--web-recheck-ms", web.recheckMillis,
                   "how long a built rankings page is served before the board version is read again")
        ->envname("BILLIARDS_WEB_RECHECK_MS")
        ->capture_default_str()
        ->check(CLI::Range(0, 60000));
    backend::SeedOptions seedOptions;
    CLI::App* seed = app.add_subcommand(
        "seed-demo",
        "fill the database with made-up players and results (local SQLite, or --dev), then exit");
    seed->fallthrough();
    seed->add_option("--players", seedOptions.players, "players to create")->capture_default_str();
    seed->add_option("--results", seedOptions.resultsPerPlayer, "results per player on average")
        ->capture_default_str();
    seed->add_option("--seed", seedOptions.seed, "random seed")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    // The database holds member ids and the outbox holds codes: what the server creates is its own.
    ::umask(077);
    // One descriptor per connection: take all the operating system allows this process.
    if (rlimit nofile{}; ::getrlimit(RLIMIT_NOFILE, &nofile) == 0 && nofile.rlim_cur < nofile.rlim_max) {
        nofile.rlim_cur = nofile.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &nofile);
    }
    AsyncLog asyncLog;
    spdlog::set_level(spdlog::level::from_str(logLevel));
    spdlog::set_pattern("%Y-%m-%dT%H:%M:%S.%e %^%l%$ %v");
    if (tlsCert.empty() != tlsKey.empty()) {
        spdlog::critical("--tls-cert and --tls-key go together");
        return 2;
    }
    if (!backend::ParseListen(listen, &http.address, &http.port)) {
        spdlog::critical("--listen wants address:port");
        return 2;
    }
    if (threads <= 0) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const bool postgres = db.rfind("postgres", 0) == 0;
        threads = static_cast<int>(std::max(2u, postgres ? (2 * cores + 2) / 3 : (cores + 1) / 2));
    }
    http.threads = threads;
    http.workers = workers;
    http.tlsCert = tlsCert;
    http.tlsKey = tlsKey;

    if (seed->parsed()) {
        // A made-up season must never land in a production database: only a local SQLite file or an
        // explicit --dev.
        if (std::string why = backend::SeedRefusal(db, dev); !why.empty()) {
            spdlog::critical("{}", why);
            return 2;
        }
        if (seedOptions.players < 0 || seedOptions.resultsPerPlayer < 1) {
            spdlog::critical("--players wants 0 or more and --results 1 or more");
            return 2;
        }
    }

    try {
        if (db.rfind("sqlite:", 0) == 0) {
            std::filesystem::path path(db.substr(7));
            if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        }
        // Every worker may hold a connection; PostgreSQL's connections are dearer and several servers
        // share its limit, so there the workers queue for fewer.
        const bool sqlite = db.rfind("sqlite:", 0) == 0;
        auto storage = backend::OpenStorage(db, (sqlite ? http.workers : std::min(http.workers, 32)) + 2);
        if (seed->parsed()) {
            seedOptions.offsetMinutes = boardOffset;
            const auto r = backend::SeedDemo(*storage, seedOptions, static_cast<int64_t>(std::time(nullptr)));
            spdlog::info("seed-demo: {} players and {} results added to {} in {:.1f} s", r.accounts,
                         r.results, db.substr(0, db.find(':')), r.seconds);
            return 0;
        }
        auto mailer = backend::MakeMailer(mail, mailFrom);

        backend::ApiSettings settings = limits;
        settings.maintenance = maintenance;
        settings.minVersion = minVersion;
        settings.dev = dev;
        settings.boardOffsetMinutes = boardOffset;
        settings.codeInterval = std::max<int64_t>(0, mailInterval);
        if (publicUrl.empty()) publicUrl = std::string(tlsCert.empty() ? "http://" : "https://") + listen;
        while (!publicUrl.empty() && publicUrl.back() == '/') publicUrl.pop_back();
        settings.publicBase = publicUrl;
        web.publicBase = publicUrl;
        web.boardOffsetMinutes = boardOffset;
        if (dev) {
            spdlog::warn("development mode: Google and Apple ids are accepted without verification");
        } else {
            spdlog::warn(
                "Google and Apple sign-ins are refused: no identity verifier is configured (--dev for local "
                "play)");
        }
        if (maintenance) spdlog::warn("maintenance mode: clients are told to wait");

        backend::GameApi api(settings, *storage, *mailer);
        backend::HttpServer server(http, api, *storage);
        backend::WebPages pages(web, *storage);
        server.ServeWeb(&pages);
        uint16_t port = server.Listen();
        spdlog::info("listening on {}:{} ({}), database {}, {} threads, {} workers", http.address, port,
                     tlsCert.empty() ? "http" : "https", db.substr(0, db.find(':')), http.threads,
                     http.workers);
        if (!portFile.empty()) {
            std::ofstream(portFile + ".tmp") << port << "\n";
            std::filesystem::rename(portFile + ".tmp", portFile);
        }
        server.Run();
        spdlog::info("stopped");
    } catch (const std::exception& e) {
        spdlog::critical("{}", e.what());
        return 1;
    }
    return 0;
}
