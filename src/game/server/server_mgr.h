// The game server's client: one persistent service for the whole run (a duplicate made by a later
// scene load removes itself), so requests started in one scene finish in the next. Every operation
// returns at once; its request runs in the background, advanced at the start of each frame, and its
// callback runs once on the game thread when the reply is in (a few operations stay silent on some
// replies, as noted). Nothing is retried.
//
//   ServerMgr::Instance->GetChip(+1000, 0, [](int r) { if (r == 1) TopMenu::refreshChip(); });
//
// Requests that read or change an account carry the account's "idx" and "member_id"; the member id is
// the account's credential and never goes to the log.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "game/core/lobby_names.h"
#include "game/match/mission_info.h"
#include "game/server/login_info.h"
#include "game/server/reply_reader.h"
#include "game/server/server_form.h"

namespace engine {
class Application;
class HttpClient;
}  // namespace engine

class ServerMgr : public engine::PersistentService<ServerMgr>, public MissionServer {
public:
    using LoginInfo = ::LoginInfo;
    using Callback = std::function<void(int)>;
    using CodeCallback = std::function<void(int, const std::string&)>;

    // The in-process game server of a plain start.
    static constexpr const char* kDefaultHostUrl = "http://127.0.0.1:3195";
    static std::string m_hostUrl;
    // http:// or https:// with a host (no user name or password); a trailing "/" is dropped. False (and
    // unchanged) otherwise.
    static bool SetHostUrl(const std::string& url);

    // The lobby's counter and board names, as the game server knows them.
    static constexpr const auto& strCMode = lobby::kPresenceModes;
    static constexpr const auto& strCField = lobby::kPresenceFields;
    static constexpr const auto& strLeaderMode = lobby::kBoardModes;

    // Raised after "/delete_user" succeeded: the log-in screen subscribes its log-out (which reloads the
    // menu scene). Without a subscriber only Logout() runs.
    static inline engine::Event<> OnAccountDeleted;

    bool m_bLogout = false;
    bool m_bDataLoad = false;
    LoginInfo m_login;
    std::array<int64_t, 5> m_roomCount{};

    ServerMgr();
    ~ServerMgr() override;

    void ServiceAwake() override;
    void OnDestroy() override;
    // Delivers completed requests; the frame loop calls it at the start of every frame.
    void Poll();
    // Requests still waiting for their reply.
    size_t InFlight() const;

    static bool CheckNetwork();
    // Stores the device's country in global::myRegion.
    void CheckRegion();
    void SaveLoginInfo();
    // 0 and m_login untouched when nothing (or nothing readable) is stored; else the stored iStat.
    int64_t LoadLoginInfo();
    // The data side of a log-out: every device preference cleared, the identity, the player record
    // and the own ranking rows back to their start, m_bDataLoad false, m_bLogout true.
    void Logout();

    // Start-up checks.
    void CheckServer(Callback cb);
    void CheckVersion(Callback cb);
    void StartInspectLogin(Callback cb);
    void CheckID(Callback cb);
    // 1 when the server is a development server (local test sign-ins are allowed), else 0.
    void CheckDevServer(Callback cb);
    // Accounts and log-in.
    void SignUp(Callback cb);
    void CheckEmail(int iType, const std::string& email, Callback cb);
    void SendEmail(Callback cb);
    void SendCode(const std::string& code, CodeCallback cb);
    void SignGoogleID(const std::string& googleid, Callback cb);
    void SignAppleID(const std::string& appleid, Callback cb);
    void CheckGoogleIDSign(const std::string& googleid, Callback cb);
    void CheckAppleIDSign(const std::string& appleid, Callback cb);
    void DeleteUser();
    // Deletes the signed-in account without logging out: cb(1) when it is gone, cb(-1) otherwise.
    void DeleteUser(Callback cb);
    // Account data.
    void GetAllData(Callback cb);
    void SetNickNameFirst(const std::string& name, Callback cb);
    void SetNickName(const std::string& name);
    void SelectPicture(int iPic);
    // One at a time, in the order asked: a stroke's spent try and the clear that follows it are sent
    // within a moment, and the server must not see the older progress last.
    void SaveMission(int iStage, int iEnergy, Callback cb) override;
    // Chips and items.
    void GetChip(int iChip, int iInapp, Callback cb);
    // A mission's reward (or any signed amount) with no one waiting for the answer.
    void AddChip(int iChip) override { GetChip(iChip, 0, nullptr); }
    void RefreshChip(Callback cb);
    void BuyCue(int iChip, int iIndex, uint32_t cue, Callback cb);
    void BuySkill(int iChip, int iIndex, uint32_t skill, Callback cb);
    void ChangeCue(int iCueIndex);
    void Result(int idx, int iWin, int iMiss, int highrun, int bankshot, int exp, int iReward, float fEver,
                int iLevel, int iScore, int iInning, Callback cb);
    void PenaltiChip(int idx, int iChip);
    // Players per room level.
    void ConnectUser(int iIndex, int iRoom, int iCnt);
    void CheckUser(int iIndex, int iRoom, int iCnt);
    void CheckConnectUser(int iIndex, Callback cb);
    // Rankings.
    void GetLeaderBoard(int iMode, int iType);
    void GetMyRanking(int iMode, int iType, Callback cb);
    void GetRankDay();

    // The address check of the e-mail log-in.
    static bool IsEmailAddress(const std::string& email);

    // Seconds the server's last reply asked the player to wait before trying again (0: none).
    int64_t RetryAfter() const { return m_retryAfter; }
    // What to tell the player when a log-in step was refused: when to try again if the server said,
    // else the general error.
    std::string RefusalText() const;
    // "Please try again in N min." for a wait in seconds.
    static std::string RetryText(int64_t seconds);

private:
    struct MissionSave {
        int stage, energy;
        Callback cb;
    };
    std::deque<MissionSave> m_missionSaves;
    void SendMissionSave();
    // root is null when the request failed (no reply, HTTP error, or a body that is not JSON).
    using JsonHandler = std::function<void(const ReplyValue* root)>;
    struct Options {
        double timeout = 0;
        bool noticeOnFailure = false;  // "NETWORK_ERROR2" on the notice line
        bool freshConnection = false;  // must not arrive twice, and has no request id
    };
    // A mail sent twice answers "wait a minute", a code typed twice "wrong code": these two never ride
    // a kept-alive connection, whose loss would make libcurl send them again.
    static Options FreshConnection() {
        Options o;
        o.freshConnection = true;
        return o;
    }
    void PostJson(const char* path, ServerForm form, JsonHandler done, Options options);
    void PostJson(const char* path, ServerForm form, JsonHandler done) {
        PostJson(path, std::move(form), std::move(done), Options());
    }
    // Plain-integer replies; nullopt when the request failed or the body is not an integer.
    void PostPlain(const char* path, ServerForm form, double timeout,
                   std::function<void(std::optional<int64_t>)> done);
    // The reply is not read; failures may still show the notice.
    void PostIgnore(const char* path, ServerForm form, bool noticeOnFailure = false);
    void Post(const char* path, ServerForm form, double timeout,
              std::function<void(bool ok, std::string body)> done, bool freshConnection = false);

    ServerForm AccountForm() const;  // idx, member_id
    // The own member id as the last field of requests that name the account by idx alone.
    ServerForm& WithMemberId(ServerForm& form) const;
    // A fresh request id as the last field of a chip or result change: the server applies a change
    // once however often its request arrives (a resend on a dead kept-alive connection).
    static ServerForm& WithRequestId(ServerForm& form);
    void ApplyAccountData(const ReplyValue& root);
    void SignIdentity(const char* path, const char* field, const std::string& id, int64_t stat, Callback cb);
    void LinkIdentity(const char* path, const char* field, const std::string& id, int64_t stat, Callback cb);
    void SendPresence(const char* path, int iIndex, int iRoom, int iCnt);

    std::unique_ptr<engine::HttpClient> m_http;
    engine::Application* m_app = nullptr;
    engine::Subscription m_poll = 0;
    int64_t m_retryAfter = 0;
};
