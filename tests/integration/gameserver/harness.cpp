/*
 * Drives a real server binary from integration tests. A ServerProcess prepares a database, outbox
 * and log path, forks the binary and waits for its port file; a Client then talks to that port
 * over one reused HTTP connection. Signup and form helpers build requests on top of the client,
 * while Grant and Record bypass HTTP and write to the server's database through the storage
 * library. Mail is checked by reading the outbox folder. Files go under one scratch folder per
 * test process, which is removed at the end if all tests passed.
 */
#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "backend/gameserver/periods.h"
#include "backend/storage/storage.h"
#include "game/core/catalogue.h"

namespace it {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Throws on a body that isn't valid JSON, an empty one included, so a test that expects a failure
// should check the status first.
nlohmann::json Response::Json() const {
    return nlohmann::json::parse(body);
}

// Percent-encodes byte by byte, so UTF-8 text becomes one escape per byte. The unsigned loop
// variable matters: a negative char would be undefined in isalnum and would index before the start
// of hex.
std::string UrlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // The high four bits give the first digit and the low four the second: byte 0xE9 gives
            // 14 and 9, hence %E9. A space becomes %20, not a plus sign.
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Keeps the order of the fields and any duplicate keys: a=1 and b="x y" give a=1&b=x%20y. The '='
// is added even for an empty key and value, so a non-empty body reliably means that a field came
// before.
std::string EncodeForm(const Fields& fields) {
    std::string body;
    for (const auto& [k, v] : fields) {
        if (!body.empty()) body.push_back('&');
        body += UrlEncode(k) + "=" + UrlEncode(v);
    }
    return body;
}

struct Client::Impl {
    uint16_t port;
    net::io_context ioc;
    std::optional<beast::tcp_stream> stream;
    // Bytes read past the end of one response stay here for the next read, so the buffer lives as
    // long as the connection and is cleared with a new one.
    beast::flat_buffer buffer;

    void Connect() {
        stream.emplace(ioc);
        stream->expires_after(std::chrono::seconds(10));
        stream->connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        buffer.clear();
    }

    // Makes one attempt on the open connection, or on a new one if there is none. Write and read
    // errors return false, but a failed Connect throws; Raw handles both and drops the stream.
    bool Once(const http::request<http::string_body>& req, Response* out) {
        beast::error_code ec;
        if (!stream) Connect();
        stream->expires_after(std::chrono::seconds(30));
        http::write(*stream, req, ec);
        if (ec) return false;
        http::response_parser<http::string_body> parser;
        // A response body above 16 MiB ends the read with an error, which counts as a failed
        // attempt.
        parser.body_limit(16 * 1024 * 1024);
        http::read(*stream, buffer, parser, ec);
        if (ec) return false;
        auto res = parser.release();
        out->status = static_cast<int>(res.result_int());
        out->body = res.body();
        out->contentType = std::string(res[http::field::content_type]);
        // The server will close this connection, so drop it now and let the next request connect
        // afresh.
        if (!res.keep_alive()) stream.reset();
        return true;
    }
};

Client::Client(uint16_t port) : m_impl(std::make_unique<Impl>()) {
    m_impl->port = port;
}
Client::~Client() = default;

Response Client::Raw(const std::string& method, const std::string& path, const std::string& body,
                     const std::string& contentType) {
    http::request<http::string_body> req{http::string_to_verb(method), path, 11};
    req.set(http::field::host, "127.0.0.1");
    if (!contentType.empty()) req.set(http::field::content_type, contentType);
    req.body() = body;
    req.keep_alive(true);
    // Derives Content-Length from the body, so it must come after the body is set.
    req.prepare_payload();
    Response r;
    // An attempt can fail after the server has handled the request, so the server may see the same
    // request twice. When both attempts fail the caller gets a default Response, not an exception.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (m_impl->Once(req, &r)) return r;
        } catch (const std::exception&) {
        }
        m_impl->stream.reset();  // a closed keep-alive connection: try once more on a new one
    }
    return Response{};
}

Response Client::Post(const std::string& path, const Fields& fields) {
    return Raw("POST", path, EncodeForm(fields));
}

// Sends the bytes exactly as given, with no HTTP library in between, so tests can send malformed
// requests. Returns whatever came back, unparsed, or an empty string if the connection fails.
std::string SendRaw(uint16_t port, const std::string& bytes, int timeoutMs) {
    net::io_context ioc;
    beast::tcp_stream s(ioc);
    beast::error_code ec;
    s.expires_after(std::chrono::milliseconds(timeoutMs));
    s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return {};
    s.expires_after(std::chrono::milliseconds(timeoutMs));
    // A write error isn't checked, because the server may answer and close before it has read
    // everything; the loop below still collects that answer.
    net::write(s, net::buffer(bytes), ec);
    // Half-close: the server sees the end of the request at once instead of waiting for more.
    s.socket().shutdown(tcp::socket::shutdown_send, ec);
    std::string out;
    char buf[4096];
    for (;;) {
        s.expires_after(std::chrono::milliseconds(timeoutMs));
        size_t n = s.read_some(net::buffer(buf), ec);
        out.append(buf, n);
        // End of stream also arrives as an error, so this is the normal way out. The size check
        // stops an endless reply just past 1 MiB.
        if (ec || out.size() > 1 << 20) break;
    }
    return out;
}

std::string SuiteDatabase() {
    const char* db = std::getenv("BILLIARDS_IT_DB");
    return db && *db ? db : "sqlite";
}

// The folder is created on the first call and the same path is returned afterwards. The process id
// in its name keeps test runs that execute at the same time apart.
std::string TempDir() {
    static std::string dir = [] {
        auto base = std::filesystem::temp_directory_path() / ("gameserver_it_" + std::to_string(::getpid()));
        std::filesystem::create_directories(base);
        return base.string();
    }();
    return dir;
}

namespace {
int g_serverCount = 0;

// Removes the run's scratch folder (databases, outboxes, logs) when every test passed.
class ScratchCleanup : public ::testing::Environment {
public:
    // After a failure the folder stays, so that the server logs named in the exceptions can still
    // be read.
    void TearDown() override {
        if (::testing::UnitTest::GetInstance()->Passed()) {
            std::error_code ec;
            std::filesystem::remove_all(TempDir(), ec);
        }
    }
};
// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// object and deletes it.
[[maybe_unused]] auto* g_cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);
}  // namespace

// The counter gives each server its own files: the first gets server1.db, outbox1 and server1.log.
// A database passed in by the caller is used as it is, without the reset below, so a test can
// point a second server at existing data.
ServerProcess::ServerProcess(std::vector<std::string> extraArgs, std::string db)
    : m_args(std::move(extraArgs)) {
    const int n = ++g_serverCount;
    if (db.empty()) {
        db = SuiteDatabase();
        if (db == "sqlite") {
            db = "sqlite:" + TempDir() + "/server" + std::to_string(n) + ".db";
        } else {
            // The suite's servers share one PostgreSQL database one after another: a fresh server
            // starts with fresh rate limits, not the counts of the tests before it.
            backend::OpenStorage(db, 1)->ForgetShared(std::numeric_limits<int64_t>::max());
        }
    }
    // Start reads these three members, so they must be set before it runs.
    m_db = db;
    m_outbox = TempDir() + "/outbox" + std::to_string(n);
    m_log = TempDir() + "/server" + std::to_string(n) + ".log";
    Start();
}

ServerProcess::~ServerProcess() {
    if (m_pid > 0) Terminate();
}

void ServerProcess::Start() {
    const char* bin = std::getenv("BILLIARDS_SERVER");
    if (!bin) throw std::runtime_error("BILLIARDS_SERVER is not set");
    const std::string portFile = m_log + ".port";
    // A port file left by an earlier Start would be read below as the new server's port.
    std::filesystem::remove(portFile);
    // Port 0 lets the system pick a free port, which the server reports through the port file.
    std::vector<std::string> args{bin,  "--listen", "127.0.0.1:0",        "--port-file", portFile, "--db",
                                  m_db, "--mail",   "outbox:" + m_outbox, "--threads",   "8"};
    // Every test client is on loopback: only the tests of the per-client limits set them.
    for (const char* limit : {"--signups-per-client-hour", "--codes-per-client-hour", "--tickets-per-client"})
        args.insert(args.end(), {limit, "1000000"});
    // Balances in these tests start from 0; the welcome grant has its own test.
    args.insert(args.end(), {"--starting-chips", "0"});
    // Later options win: a test may set its own --mail.
    args.insert(args.end(), m_args.begin(), m_args.end());
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Append mode keeps the output of an earlier run when the same object is started again.
        int fd = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        // The pointers refer to the strings in args, which stay alive until execv replaces the
        // process. execv needs the closing null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(bin, argv.data());
        ::_exit(127);
    }
    m_pid = pid;
    // Polls for about 10 seconds (1000 times 10 ms). A missing or empty port file just fails the
    // extraction and leads to another round.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(portFile);
        int port = 0;
        if (in >> port && port > 0) {
            m_port = static_cast<uint16_t>(port);
            return;
        }
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has exited. The
        // child is then reaped, so m_pid is cleared to keep later signals from hitting a reused
        // pid.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            throw std::runtime_error("billiards-server exited at start; see " + m_log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("billiards-server did not start; see " + m_log);
}

// Asks for a clean exit and waits about 5 seconds (500 times 10 ms) before falling back to Kill.
// Does nothing if no process is running, so repeated calls are harmless.
void ServerProcess::Terminate() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
}

void ServerProcess::Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

Player SignUpGuest(Client& c, const std::string& region) {
    auto r = c.Post("/signup", {{"device", "Android"}, {"region", region}, {"stats", "100"}});
    if (r.status != 200) throw std::runtime_error("signup failed: " + std::to_string(r.status));
    auto j = r.Json();
    return Player{j.at("idx").get<int64_t>(), j.at("member_id").get<std::string>()};
}

// Starts from a result with zeros and level 1, then overwrites matching fields: a change of win to
// 1 leaves the rest alone. A key in changes that the form lacks is ignored, not added.
Fields ResultForm(const Player& p, const Fields& changes) {
    Fields f = p.With({{"mode", "0"},
                       {"chip", "0"},
                       {"win", "0"},
                       {"miss", "0"},
                       {"highrun", "0"},
                       {"bankshot", "0"},
                       {"ever", "0"},
                       {"exp", "0"},
                       {"level", "1"},
                       {"score", "0"},
                       {"inning", "0"}});
    for (auto& [k, v] : changes)
        for (auto& [fk, fv] : f)
            if (fk == k) fv = v;
    return f;
}

// Returns whole mails, oldest first by file modification time. A folder that doesn't exist yet
// gives an empty list.
std::vector<std::string> OutboxMails(const std::string& dir) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(dir)) {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".eml") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
    });
    std::vector<std::string> out;
    for (const auto& f : files) {
        // Binary mode keeps the CRLF line ends that LatestCode searches for.
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(ss.str());
    }
    return out;
}

// Walks from the newest mail back and skips those to other recipients or without a six-digit code.
// Returns an empty string if none fits.
std::string LatestCode(const std::string& dir, const std::string& email) {
    auto mails = OutboxMails(dir);
    static const std::regex code("code is ([0-9]{6})");
    for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
        // The trailing CRLF pins the end of the address, so a longer address with the same
        // beginning doesn't match.
        if (it->find("To: " + email + "\r\n") == std::string::npos) continue;
        std::smatch m;
        if (std::regex_search(*it, m, code)) return m[1];
    }
    return "";
}

}  // namespace it

namespace it {

// Opens its own storage on the server's database, so no HTTP request is involved. A failed ASSERT
// returns from this helper but not from the calling test.
void Grant(const ServerProcess& server, const Player& p, int64_t chips) {
    auto storage = backend::OpenStorage(server.db(), 1);
    auto change = storage->ApplyChips(p.idx, chips, "grant", false, std::time(nullptr));
    ASSERT_EQ(change.outcome, backend::Outcome::Ok);
}

void Record(const ServerProcess& server, const Player& p, int64_t exp, int64_t score, int64_t inning,
            int64_t win) {
    auto storage = backend::OpenStorage(server.db(), 1);
    // One timestamp serves both periods and the record itself, so they agree even if the week or
    // month turns during the call.
    const int64_t now = std::time(nullptr);
    backend::MatchReport r;
    r.exp = exp;
    r.score = score;
    r.inning = inning;
    r.win = win;
    r.periods = {{1, backend::WeekOf(now, 0).start}, {2, backend::MonthOf(now, 0).start}};
    ASSERT_EQ(storage->RecordMatch(p.idx, r, catalogue::LevelForExperience, now).outcome,
              backend::Outcome::Ok);
}

// Grants the stake first so that the player can cover it, then posts it as a negative change: a
// stake of 500 sends chip=-500. A reply without "chip" fails the test and prints the body.
void StartMatch(Client& c, const ServerProcess& server, const Player& p, int64_t stake) {
    Grant(server, p, stake);
    auto r = c.Post("/chip_update", p.With({{"chip", std::to_string(-stake)}, {"inapp", "0"}}));
    ASSERT_TRUE(r.Json().contains("chip")) << r.body;
}

}  // namespace it
