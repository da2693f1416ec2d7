// ServerMgr: life cycle, the transport shared by every request, and the stored identity.
#include "game/server/server_mgr.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <random>

#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/http/http_client.h"
#include "game/core/global.h"
#include "game/match/mission_info.h"
#include "game/match/rules.h"
#include "game/player/my_info.h"
#include "game/server/country_plugin.h"
#include "game/server/email_address.h"
#include "game/server/global_notice.h"
#include "game/server/network_check.h"
#include "game/server/rank_info.h"

namespace {
constexpr const char* kLoginPref = "LoginInfo";
}

std::string ServerMgr::m_hostUrl = ServerMgr::kDefaultHostUrl;

bool ServerMgr::SetHostUrl(const std::string& url) {
    std::string u = url;
    while (!u.empty() && u.back() == '/') u.pop_back();
    const bool http = u.rfind("http://", 0) == 0, https = u.rfind("https://", 0) == 0;
    const size_t hostStart = http ? 7 : https ? 8 : 0;
    if (hostStart == 0 || u.size() == hostStart || u.find_first_of(" \t\r\n") != std::string::npos)
        return false;
    // No user name or password in the address: requests carry no credentials of their own.
    const std::string authority = u.substr(hostStart, u.find('/', hostStart) - hostStart);
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    m_hostUrl = u;
    return true;
}

ServerMgr::ServerMgr() = default;
ServerMgr::~ServerMgr() = default;

// The subscription to onInput is what makes Poll run each frame; without an application the
// requests advance only when someone calls Poll directly.
void ServerMgr::ServiceAwake() {
    m_bDataLoad = false;
    if (!m_http) m_http = std::make_unique<engine::HttpClient>();
    m_app = engine::Application::Current();
    if (m_app) m_poll = m_app->onInput.Subscribe([this] { Poll(); });
    MissionInfo::server = this;
}

void ServerMgr::OnDestroy() {
    // m_app is a plain pointer that does not keep the application alive, so it is used only while
    // it still equals the current application.
    if (m_app && m_poll && engine::Application::Current() == m_app) m_app->onInput.Unsubscribe(m_poll);
    m_poll = 0;
    m_app = nullptr;
    // Clear the hook only if it points here, so that destroying another instance does not unhook
    // the one in use.
    if (MissionInfo::server == this) MissionInfo::server = nullptr;
}

void ServerMgr::Poll() {
    if (m_http) m_http->Poll();
}

size_t ServerMgr::InFlight() const {
    return m_http ? m_http->InFlight() : 0;
}

bool ServerMgr::CheckNetwork() {
    return NetworkReachable(m_hostUrl);
}

void ServerMgr::CheckRegion() {
    global::myRegion = CountryPlugin::GetcountryCode();
}

void ServerMgr::SaveLoginInfo() {
    engine::Prefs::SetString(kLoginPref, EncodeJson(m_login));
}

int64_t ServerMgr::LoadLoginInfo() {
    if (!engine::Prefs::HasKey(kLoginPref)) return 0;
    auto stored = DecodeJson<LoginInfo>(engine::Prefs::GetString(kLoginPref));
    if (!stored) {
        spdlog::warn("the stored log-in cannot be read; starting without one");
        return 0;
    }
    // Replaced only after a successful decode, so unreadable text leaves the identity as it was.
    m_login = *stored;
    return m_login.iStat;
}

void ServerMgr::Logout() {
    // This clears all preferences, not just the stored log-in, so anything that must survive a
    // log-out has to be written again afterwards.
    engine::Prefs::DeleteAll();
    m_login = LoginInfo{};
    m_bDataLoad = false;
    if (MyInfo::current) MyInfo::current->Init();
    RankInfo::InitMyRank();
    m_bLogout = true;
}

bool ServerMgr::IsEmailAddress(const std::string& email) {
    return ::IsEmailAddress(email);
}

ServerForm ServerMgr::AccountForm() const {
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("member_id", m_login.memberid);
    return f;
}

ServerForm& ServerMgr::WithMemberId(ServerForm& form) const {
    return form.AddField("member_id", m_login.memberid);
}

std::string ServerMgr::RetryText(int64_t seconds) {
    // Rounds up to whole minutes and shows at least one: 60 seconds give 1, 61 give 2, and zero or
    // a negative wait gives 1.
    const int64_t minutes = std::max<int64_t>(1, (seconds + 59) / 60);
    return referee::Format(global::GetValue("RETRY_AFTER"), {std::to_string(minutes)});
}

std::string ServerMgr::RefusalText() const {
    return m_retryAfter > 0 ? RetryText(m_retryAfter) : global::GetValue("ERROR");
}

// The id is two 64-bit draws, each padded to 16 hex digits, so it is 32 characters long. Add it
// once per change: a second call makes a different id, which marks a different change.
ServerForm& ServerMgr::WithRequestId(ServerForm& form) {
    static std::mt19937_64 random{std::random_device{}()};
    return form.AddField("request_id", fmt::format("{:016x}{:016x}", random(), random()));
}

// All requests of the class end here. The form is encoded before the call returns, so later
// changes to m_login do not reach a request already started. On failure done gets false and an
// empty body, even if the server sent an error text.
void ServerMgr::Post(const char* path, ServerForm form, double timeout,
                     std::function<void(bool ok, std::string body)> done, bool freshConnection) {
    if (!m_http) m_http = std::make_unique<engine::HttpClient>();
    engine::HttpRequest request;
    request.url = m_hostUrl + path;
    request.body = form.Encode();
    request.timeoutSeconds = timeout;
    request.freshConnection = freshConnection;
    m_http->Post(std::move(request), [done = std::move(done)](const engine::HttpResponse& r) {
        if (done) done(r.ok(), r.ok() ? r.body : std::string());
    });
}

void ServerMgr::PostJson(const char* path, ServerForm form, JsonHandler done, Options options) {
    // Copied into a string because the callback runs later and should not depend on the caller's
    // pointer.
    std::string name = path;
    Post(
        path, std::move(form), options.timeout,
        [this, name, done = std::move(done), options](bool ok, const std::string& body) {
            std::optional<Reply> reply;
            if (ok) {
                reply = Reply::Parse(body);
                if (!reply) spdlog::warn("server: {} answered something that is not JSON", name);
            }
            if (!reply) {
                m_retryAfter = 0;  // an earlier refusal's wait says nothing about this failure
                if (options.noticeOnFailure) GlobalNotice::Notify("NETWORK_ERROR2");
                if (done) done(nullptr);
                return;
            }
            // root refers to the reply held by this callback, so a handler must copy what it needs
            // and not keep the pointer.
            const ReplyValue root = reply->Root();
            // Set before done runs, so a handler can already use RetryAfter() or RefusalText() for
            // this very reply. A reply without the field resets the wait to 0.
            m_retryAfter = root.Has("retry_after") ? root["retry_after"].Number() : 0;
            if (done) done(&root);
        },
        options.freshConnection);
}

// Unlike PostJson this leaves m_retryAfter alone, so RetryAfter() still speaks of the last JSON
// request. A failed request and an unreadable body both arrive as nullopt; only the second is
// logged here.
void ServerMgr::PostPlain(const char* path, ServerForm form, double timeout,
                          std::function<void(std::optional<int64_t>)> done) {
    std::string name = path;
    Post(path, std::move(form), timeout, [name, done = std::move(done)](bool ok, const std::string& body) {
        std::optional<int64_t> v;
        if (ok) {
            v = ParsePlainInteger(body);
            if (!v) spdlog::warn("server: {} answered something that is not an integer", name);
        }
        if (done) done(v);
    });
}

void ServerMgr::PostIgnore(const char* path, ServerForm form, bool noticeOnFailure) {
    Post(path, std::move(form), 0, [noticeOnFailure](bool ok, const std::string&) {
        if (!ok && noticeOnFailure) GlobalNotice::Notify("NETWORK_ERROR2");
    });
}
