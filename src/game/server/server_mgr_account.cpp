// ServerMgr: start-up checks, sign-up and log-in, the account's own data.
#include <spdlog/spdlog.h>

#include "engine/core/random.h"
#include "game/core/global.h"
#include "game/match/mission_info.h"
#include "game/player/game_data.h"
#include "game/player/my_info.h"
#include "game/server/server_mgr.h"

namespace {

constexpr double kCheckTimeout = 5;
constexpr double kDataTimeout = 10;
constexpr const char* kDevice = "Android";

// Treats no reply and an empty JSON value alike. Handlers that must tell the two apart, such as
// those of SendEmail and SendCode, test root themselves.
bool Failed(const ReplyValue* root) {
    return !root || root->IsEmpty();
}

// Creates the player record on first use, so account data can be applied before anything else has
// made one.
MyInfo& Player() {
    if (!MyInfo::current) MyInfo::current = std::make_unique<MyInfo>();
    return *MyInfo::current;
}

}  // namespace

// Gives cb 1 when the server answers 1, 0 for any other integer, and -1 when there was no usable
// answer. A body of "2" therefore gives 0, while a timeout gives -1.
void ServerMgr::CheckServer(Callback cb) {
    ServerForm f;
    f.AddField("version", global::MultiVersion);
    PostPlain("/check_server", std::move(f), kCheckTimeout, [cb](std::optional<int64_t> v) {
        if (cb) cb(!v ? -1 : *v == 1 ? 1 : 0);
    });
}

// Results are coded as in CheckServer: 1 for a yes, 0 for another integer, -1 for no usable
// answer.
void ServerMgr::CheckVersion(Callback cb) {
    ServerForm f;
    f.AddField("version", global::MultiVersion);
    PostPlain("/check_version", std::move(f), kCheckTimeout, [cb](std::optional<int64_t> v) {
        if (cb) cb(!v ? -1 : *v == 1 ? 1 : 0);
    });
}

// Without a usable log-in there is nothing to ask the server, so cb(1) runs at once, before this
// method returns. Callers must be ready for that as well as for the later callback from CheckID.
void ServerMgr::StartInspectLogin(Callback cb) {
    if (LoginStat::Usable(m_login.iStat)) {
        CheckID(std::move(cb));
    } else if (cb) {
        cb(1);
    }
}

void ServerMgr::CheckDevServer(Callback cb) {
    // Any server that does not know the route (a production one) answers with a failure.
    PostPlain("/check_dev", ServerForm(), kCheckTimeout, [cb](std::optional<int64_t> v) {
        // Failure and refusal both count as 0, so only a clear 1 opens the development sign-ins.
        if (cb) cb(v && *v == 1 ? 1 : 0);
    });
}

// Turns the server's "stats" into the caller's codes: 0 and 1 give 1, 2 to 4 give 102 to 104, and
// 100 stays 100. A failed request, a missing field or an unlisted number gives -1.
void ServerMgr::CheckID(Callback cb) {
    PostJson("/checkid", AccountForm(), [this, cb](const ReplyValue* root) {
        int result = -1;
        if (!Failed(root) && root->Has("stats")) {
            switch ((*root)["stats"].Number()) {
                case 0:
                    result = 1;
                    break;
                case 1:
                    // The only answer that changes the identity: the stored state goes back to
                    // unconfirmed, and it is saved so that the next start sees it too.
                    m_login.iStat = LoginStat::EmailUnconfirmed;
                    SaveLoginInfo();
                    result = 1;
                    break;
                case 2:
                    result = 102;
                    break;
                case 3:
                    result = 103;
                    break;
                case 4:
                    result = 104;
                    break;
                case 100:
                    result = 100;
                    break;
                default:
                    break;
            }
        }
        if (cb) cb(result);
    });
}

// CheckRegion comes first because the form sends global::myRegion. bGuest is read for the form and
// again when the reply arrives, so it must not change while the request is running.
void ServerMgr::SignUp(Callback cb) {
    CheckRegion();
    ServerForm f;
    f.AddField("device", kDevice)
        .AddField("region", global::myRegion)
        .AddField("stats", m_login.bGuest ? "100" : "1");
    PostJson("/signup", std::move(f), [this, cb](const ReplyValue* root) {
        // Both parts of the identity must be present before either is written; otherwise m_login
        // and the stored copy stay as they were.
        if (Failed(root) || !root->Has("idx") || !root->Has("member_id")) {
            if (cb) cb(-1);
            return;
        }
        m_login.idx = static_cast<int32_t>((*root)["idx"].Number());
        m_login.memberid = (*root)["member_id"].Text();
        m_login.iStat = m_login.bGuest ? LoginStat::Guest : LoginStat::EmailUnconfirmed;
        SaveLoginInfo();
        if (cb) cb(m_login.bGuest ? 100 : 1);
    });
}

// With iType 0 the address should be free: cb gets 1 if it is, -10 if it is registered. With iType
// 1 it should exist: cb gets 2 if it does, -20 if not. Other values of iType get no callback after
// a good reply, so pass only these two.
void ServerMgr::CheckEmail(int iType, const std::string& email, Callback cb) {
    if (!IsEmailAddress(email)) {
        // A malformed address sends no request, and the callback runs before the method returns.
        if (cb) cb(-999);
        return;
    }
    ServerForm f;
    f.AddField("newuser", iType).AddField("email", email);
    PostJson("/check_email", std::move(f), [this, iType, email, cb](const ReplyValue* root) {
        // Refused for now (too many log-ins from this device): RetryAfter() says how long.
        if (Failed(root) || root->Has("retry_after")) {
            if (cb) cb(-1);
            return;
        }
        // The key here is "memberid", while sign-up and code replies use "member_id"; the two
        // spellings must stay as they are.
        const bool registered = root->Has("idx") && root->Has("memberid");
        if (iType == 0) {
            // Kept in memory only, for SendEmail and SendCode to use. Nothing is saved until a
            // code is accepted.
            if (!registered) m_login.email = email;
            if (cb) cb(registered ? -10 : 1);
        } else if (iType == 1) {
            if (registered) {
                // For an existing account "memberid" is a short-lived log-in ticket; the account's own
                // member id arrives with the confirmed code.
                m_login.idx = static_cast<int32_t>((*root)["idx"].Number());
                m_login.memberid = (*root)["memberid"].Text();
                m_login.email = email;
            }
            if (cb) cb(registered ? 2 : -20);
        }
    });
}

// Sends to m_login.email with the current idx and member id, so CheckEmail or a sign-up must have
// filled them in before.
void ServerMgr::SendEmail(Callback cb) {
    ServerForm f = AccountForm();
    f.AddField("email", m_login.email);
    PostJson(
        "/send_email", std::move(f),
        [cb](const ReplyValue* root) {
            if (!root) {
                if (cb) cb(-1);
                return;
            }
            // An empty reply ends here without a callback, so a caller must not count on cb to end
            // its waiting state.
            if (root->IsEmpty()) return;
            if (cb) cb(root->Has("stat") ? 1 : -1);
        },
        FreshConnection());
}

void ServerMgr::SendCode(const std::string& code, CodeCallback cb) {
    // A copy of the identity the code was sent for. The reply restores email, idx and member id
    // from it, so a change to m_login during the request cannot mix two accounts.
    LoginInfo sent = m_login;
    ServerForm f = AccountForm();
    f.AddField("email", m_login.email).AddField("code", code);
    PostJson(
        "/check_code", std::move(f),
        [this, sent, cb](const ReplyValue* root) {
            // As in SendEmail, an empty reply gets no callback.
            if (root && root->IsEmpty()) return;
            if (!root || !root->Has("status")) {
                if (cb) cb(-1, "error");
                return;
            }
            if ((*root)["status"].Number() != 1) {
                // Locked after too many wrong codes: say when the code log-in opens again.
                const int64_t wait = (*root)["retry_after"].Number();
                // The second argument is a message to show on failure, but the e-mail address on
                // success, so check the number first.
                if (cb) cb(-1, wait > 0 ? RetryText(wait) : "WRONG CODE\nplease check your code.");
                return;
            }
            m_login.bLogin = true;
            // A code typed for a Google or Apple account's address signs in to that account as it is.
            const int64_t stat = (*root)["stats"].Number();
            // For example, a reply with LoginStat::Apple keeps that state, while any value other
            // than the two becomes LoginStat::Email.
            m_login.iStat = stat == LoginStat::Google || stat == LoginStat::Apple ? stat : LoginStat::Email;
            m_login.email = sent.email;
            m_login.idx = sent.idx;
            // A code typed against a log-in ticket: the reply carries the account's real member id.
            const std::string real = (*root)["member_id"].Text();
            // Without a "member_id" in the reply the one that was sent stays valid, as when the
            // code follows a fresh sign-up and no ticket was used.
            m_login.memberid = real.empty() ? sent.memberid : real;
            SaveLoginInfo();
            const std::string nickname = (*root)["nickname"].Text();
            // 2 means the account already has a nickname, 1 that it has none yet.
            if (cb) cb(nickname.empty() ? 1 : 2, sent.email);
        },
        FreshConnection());
}

// Shared by the Google and Apple sign-ins, which differ only in route, field name and the state to
// store. On success the whole identity is replaced and saved before cb runs, with 2 if the reply
// has a nickname and 1 if not. On failure cb gets -1 and m_login is untouched.
void ServerMgr::SignIdentity(const char* path, const char* field, const std::string& id, int64_t stat,
                             Callback cb) {
    CheckRegion();
    ServerForm f;
    f.AddField("device", kDevice).AddField(field, id).AddField("region", global::myRegion);
    PostJson(path, std::move(f), [this, stat, cb](const ReplyValue* root) {
        if (Failed(root) || !root->Has("idx") || !root->Has("member_id")) {
            if (cb) cb(-1);
            return;
        }
        m_login.idx = static_cast<int32_t>((*root)["idx"].Number());
        m_login.memberid = (*root)["member_id"].Text();
        m_login.iStat = stat;
        SaveLoginInfo();
        if (cb) cb(root->Has("nickname") ? 2 : 1);
    });
}

void ServerMgr::SignGoogleID(const std::string& googleid, Callback cb) {
    SignIdentity("/signupGoogle", "googleid", googleid, LoginStat::Google, std::move(cb));
}

void ServerMgr::SignAppleID(const std::string& appleid, Callback cb) {
    SignIdentity("/signupApple", "appleid", appleid, LoginStat::Apple, std::move(cb));
}

// Ties an outside id to the account already signed in, so unlike SignIdentity it sends idx and
// member id, and success changes only iStat. cb gets 1 when linked, -2 when the server answers 0,
// and -1 for everything else.
void ServerMgr::LinkIdentity(const char* path, const char* field, const std::string& id, int64_t stat,
                             Callback cb) {
    ServerForm f;
    f.AddField(field, id).AddField("idx", m_login.idx);
    WithMemberId(f);
    PostJson(path, std::move(f), [this, stat, cb](const ReplyValue* root) {
        int result = -1;
        if (!Failed(root) && root->Has("stats")) {
            const int64_t s = (*root)["stats"].Number();
            if (s == 1) {
                m_login.iStat = stat;
                SaveLoginInfo();
                result = 1;
            } else if (s == 0) {
                result = -2;
            }
        }
        if (cb) cb(result);
    });
}

void ServerMgr::CheckGoogleIDSign(const std::string& googleid, Callback cb) {
    LinkIdentity("/checkgoogleidSign", "googleid", googleid, LoginStat::Google, std::move(cb));
}

void ServerMgr::CheckAppleIDSign(const std::string& appleid, Callback cb) {
    LinkIdentity("/checkappleidSign", "appleid", appleid, LoginStat::Apple, std::move(cb));
}

void ServerMgr::DeleteUser() {
    // Any answer that is not a failure means the account is gone; what the body says is not read.
    Post("/delete_user", AccountForm(), 0, [this](bool ok, const std::string&) {
        if (!ok) return;
        // Subscribers take over completely: Logout() is not called here as well, so one of them
        // has to do it.
        if (OnAccountDeleted) {
            OnAccountDeleted();
        } else {
            Logout();
        }
    });
}

// Reports both outcomes and neither raises OnAccountDeleted nor touches m_login; clearing the
// local data is left to the caller.
void ServerMgr::DeleteUser(Callback cb) {
    Post("/delete_user", AccountForm(), 0, [cb](bool ok, const std::string&) {
        if (cb) cb(ok ? 1 : -1);
    });
}

void ServerMgr::GetAllData(Callback cb) {
    Options o;
    o.timeout = kDataTimeout;
    o.noticeOnFailure = true;
    PostJson(
        "/getalldata", AccountForm(),
        [this, cb](const ReplyValue* root) {
            // The account row and both statistics rows must be there before anything is touched.
            const ReplyValue user = Failed(root) ? ReplyValue() : root->At(0).At(0);
            const ReplyValue stats = Failed(root) ? ReplyValue() : root->At(1);
            // The reply is an array: element 0 holds the account row, element 1 the two statistics
            // rows. When root is null the empty values above take their place, and Failed comes
            // first in this test so that Has is not reached through a null pointer.
            if (Failed(root) || root->Has("error") || user.IsEmpty() || stats.At(0).IsEmpty() ||
                stats.At(1).IsEmpty()) {
                if (cb) cb(-1);
                return;
            }
            ApplyAccountData(*root);
            if (cb) cb(1);
        },
        o);
}

// Call this only with a reply that passed the checks in GetAllData, since nothing is tested again
// here.
void ServerMgr::ApplyAccountData(const ReplyValue& root) {
    const ReplyValue u = root.At(0).At(0);
    const ReplyValue stats = root.At(1);
    MyInfo& me = Player();
    // Init puts the record back to its start, so it must run before the assignments or it would
    // wipe them.
    me.Init();
    std::string name = u["nickname"].Text();
    // A player without a nickname yet gets a local one; it is not sent to the server.
    if (name.empty()) name = "Guest11-" + std::to_string(engine::Random::Shared().Range(100, 1000));
    me.ChangeName(name);
    me.ChangePicture(static_cast<int>(u["pic"].Number()));
    me.Info.iExp = u["exp"].Number();
    // Runs after iExp is set, just as the item checks below follow itemCue and itemSkill, so that
    // each works on the values from this reply.
    me.CheckLevel();
    me.Info.iChip = u["chip"].Number();
    me.SetFlag(u["flag"].Text());
    me.Info.strPageUrl = u["page_url"].Text();
    me.Info.iCurrentCue = static_cast<int>(u["cue_select"].Number());
    me.itemCue = static_cast<uint32_t>(u["cue_purchase"].Number());
    me.itemSkill = static_cast<uint32_t>(u["skill"].Number());
    me.CheckAllItemsCue();
    me.CheckAllItemsSkill();
    // Mission progress lives in its own object, which may not exist yet at log-in.
    if (!MissionInfo::current) MissionInfo::current = std::make_unique<MissionInfo>();
    MissionInfo::current->SetupMission(static_cast<int>(u["mission"].Number()),
                                       static_cast<int>(u["mission_energy"].Number()));
    // The row position in the reply is also the record index, so row 0 goes to record 0 and row 1
    // to record 1.
    for (int k = 0; k < 2; ++k) {
        const ReplyValue r = stats.At(static_cast<size_t>(k));
        me.SetRecord(k, static_cast<int>(r["total"].Number()), static_cast<int>(r["win"].Number()),
                     static_cast<int>(r["miss"].Number()), static_cast<int>(r["highrun"].Number()),
                     static_cast<int>(r["bankshot"].Number()), r["score"].Number(), r["ever"].Float(),
                     static_cast<int>(r["rank"].Number()));
    }
    // Comes last so that the saved state includes the missions and both records.
    GameData::SaveAll();
}

// Uses the same route as SetNickName but reports the outcome. The 1 means only that the request
// succeeded; the body is not read, and the local player name is not changed here.
void ServerMgr::SetNickNameFirst(const std::string& name, Callback cb) {
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("nickname", name);
    WithMemberId(f);
    Post("/changeName", std::move(f), 0, [cb](bool ok, const std::string&) {
        if (cb) cb(ok ? 1 : -1);
    });
}

void ServerMgr::SetNickName(const std::string& name) {
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("nickname", name);
    // WithMemberId returns a reference to f itself, so the move hands over the complete form with
    // the member id at its end.
    PostIgnore("/changeName", std::move(WithMemberId(f)));
}

void ServerMgr::SelectPicture(int iPic) {
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("pic", iPic);
    PostIgnore("/changePicture", std::move(WithMemberId(f)), /*noticeOnFailure=*/true);
}

// The front of the queue is the save now being sent, so a size of 1 after the push means nothing
// else was running. With saves A and B in quick succession, A goes out at once and B waits until
// A's reply has removed it.
void ServerMgr::SaveMission(int iStage, int iEnergy, Callback cb) {
    m_missionSaves.push_back({iStage, iEnergy, std::move(cb)});
    if (m_missionSaves.size() == 1) SendMissionSave();
}

// Needs a non-empty queue. The entry stays at the front until its reply arrives, which is how
// SaveMission knows that one is under way. The account is read from m_login at this moment, not
// when the save was queued.
void ServerMgr::SendMissionSave() {
    const MissionSave& next = m_missionSaves.front();
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("stage", next.stage).AddField("energy", next.energy);
    WithMemberId(f);
    Options o;
    o.noticeOnFailure = true;
    PostJson(
        "/setMission", std::move(f),
        [this](const ReplyValue* root) {
            // Only the number 0 is a save: "error":"denied" must not read as 0.
            const bool saved =
                !Failed(root) && (*root)["error"].IsInteger() && (*root)["error"].Number() == 0;
            // The callback is moved out first because pop_front destroys the entry that holds it.
            Callback cb = std::move(m_missionSaves.front().cb);
            m_missionSaves.pop_front();
            // A failed save is dropped like a good one, so it does not hold up those behind it.
            // The next save starts before cb runs: if cb calls SaveMission, the queue already
            // shows whether a request is running, and no entry is sent twice.
            if (!m_missionSaves.empty()) SendMissionSave();
            if (cb) cb(saved ? 1 : -1);
        },
        o);
}
