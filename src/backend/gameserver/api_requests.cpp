// Request ids: the game sends one with every change of chips or results, so that a request arriving
// twice (a resend on a dead keep-alive connection, or another server of the pool) changes the account
// once and the repeat gets the first reply. The ids live in the database, shared by every server.
#include <spdlog/spdlog.h>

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

}  // namespace

Reply GameApi::Once(const Route& route, std::string_view path, const Form& f, const Caller& c,
                    const std::string& requestId) {
    if (!ValidRequestId(requestId)) return BadRequest("request_id");
    ForgetOldRequests();
    const int64_t idx = c.account.idx;
    const std::string where(path);
    Reply reply;
    // The claim, the change and the kept reply commit together, so a repeat finds either nothing or
    // the first reply, never a change without its reply; and the whole request costs one flush. A
    // handler that throws undoes its claim with its change, so a repeat may safely run again.
    m_storage.InOneTransaction([&] {
        auto first = m_storage.ClaimRequest(idx, requestId, where, Now());
        if (!first) {
            reply = (this->*route.handler)(f, c);
            m_storage.FinishRequest(idx, requestId, reply.status, reply.body);
        } else if (first->done && first->path == where) {
            spdlog::info("account {}: repeated request to {} answered with its first reply", idx, where);
            reply = Reply{first->status, first->body, "application/json"};
        } else if (first->done || (!first->path.empty() && first->path != where)) {
            reply = BadRequest("request_id");
        } else {
            // Claimed and never answered (a server that stopped in between): refused rather than risk
            // changing the account a second time.
            Json j;
            j["error"] = "request in progress";
            reply = Answer(j);
        }
    });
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
