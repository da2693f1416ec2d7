// What the game server tests share: a running billiards-server process and a small HTTP client that
// posts forms the way the game does.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace it {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Response {
    int status = 0;  // 0: no answer (connection failed or closed)
    std::string body;
    std::string contentType;
    nlohmann::json Json() const;  // throws when the body is not JSON
};

std::string UrlEncode(const std::string& s);
std::string EncodeForm(const Fields& fields);

// One keep-alive connection; reconnects when the server closed it.
class Client {
public:
    explicit Client(uint16_t port);
    ~Client();
    Response Post(const std::string& path, const Fields& fields);
    Response Raw(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& contentType = "application/x-www-form-urlencoded");

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Sends raw bytes on a fresh connection and returns whatever comes back within the time limit.
std::string SendRaw(uint16_t port, const std::string& bytes, int timeoutMs);

// The database the suite runs on: "sqlite" (a fresh file per run) or a postgresql:// URL.
std::string SuiteDatabase();
std::string TempDir();

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> extraArgs = {}, std::string db = "");
    ~ServerProcess();
    void Start();
    void Terminate();  // SIGTERM and wait
    void Kill();       // SIGKILL and wait
    bool Running() const { return m_pid > 0; }
    uint16_t port() const { return m_port; }
    const std::string& db() const { return m_db; }
    const std::string& outbox() const { return m_outbox; }

private:
    std::vector<std::string> m_args;
    std::string m_db, m_outbox, m_log;
    int m_pid = -1;
    uint16_t m_port = 0;
};

// A freshly signed-up guest account.
struct Player {
    int64_t idx = 0;
    std::string memberId;
    Fields Auth() const { return {{"idx", std::to_string(idx)}, {"member_id", memberId}}; }
    Fields With(Fields more) const {
        Fields f = Auth();
        f.insert(f.end(), more.begin(), more.end());
        return f;
    }
};

Player SignUpGuest(Client& c, const std::string& region = "KR");
// A whole /update_result form: a lost mode-0 match worth nothing, but for the fields in changes.
Fields ResultForm(const Player& p, const Fields& changes = {});

// An operator's grant straight into the server's database, for tests that need a balance the game
// itself only earns over many matches.
void Grant(const ServerProcess& server, const Player& p, int64_t chips);
// A finished match written straight into the database (all-time, this week's and this month's
// boards), for records beyond what one match may report.
void Record(const ServerProcess& server, const Player& p, int64_t exp, int64_t score, int64_t inning,
            int64_t win);
// Pays and charges one room stake through the server, as the game does when a match starts: the
// match a result, refund or penalty may then refer to.
void StartMatch(Client& c, const ServerProcess& server, const Player& p, int64_t stake = 1000);

// Texts of the mails in an outbox folder, oldest first.
std::vector<std::string> OutboxMails(const std::string& dir);
// The six-digit code in the newest mail to this address, or "".
std::string LatestCode(const std::string& dir, const std::string& email);

}  // namespace it
