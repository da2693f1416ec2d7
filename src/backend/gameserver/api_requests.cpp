// Request ids: the game sends one with every change of chips or results, so that a request arriving
// twice (a resend on a dead keep-alive connection, or another server of the pool) changes the account
// once and the repeat gets the first reply. The ids live in the database, shared by every server.
#include <spdlog/spdlog.h>

#include <chrono>
#include <thread>

#include "backend/gameserver/json_out.h"

namespace backend {

namespace {

// 8 to 64 letters, digits, '-' or '_': the game sends 32 hex digits.
bool ValidRequestId(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// A repeat that arrives while the first is still being handled waits this long for its reply.
constexpr int kWaitSteps = 20;
constexpr auto kWaitStep = std::chrono::milliseconds(25);

}  // namespace

Reply GameApi::Once(const Route& route, std::string_view path, const Form& f, const Caller& c,
                    const std::string& requestId) {
    if (!ValidRequestId(requestId)) return BadRequest("request_id");
    ForgetOldRequests();
    const int64_t idx = c.account.idx;
    const std::string where(path);
    for (int step = 0;; ++step) {
        auto first = m_storage.ClaimRequest(idx, requestId, where, Now());
        if (!first) break;
        if (first->done && first->path == where) {
            spdlog::info("account {}: repeated request to {} answered with its first reply", idx, where);
            return Reply{first->status, first->body, "application/json"};
        }
        if (first->done || (!first->path.empty() && first->path != where)) return BadRequest("request_id");
        if (step == kWaitSteps) {
            Json j;
            j["error"] = "request in progress";
            return Answer(j);
        }
        std::this_thread::sleep_for(kWaitStep);
    }
    // Should the handler throw, the id stays claimed without a reply: a repeat is then refused rather
    // than risk changing the account a second time.
    Reply reply = (this->*route.handler)(f, c);
    m_storage.FinishRequest(idx, requestId, reply.status, reply.body);
    return reply;
}

void GameApi::ForgetOldRequests() {
    const int64_t now = Now();
    int64_t last = m_lastForget.load();
    if (now - last < 60 || !m_lastForget.compare_exchange_strong(last, now)) return;
    m_storage.ForgetRequests(now - m_settings.requestMemory);
    m_storage.ForgetShared(now);
}

}  // namespace backend
