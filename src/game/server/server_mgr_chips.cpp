// ServerMgr: chips, purchases, the equipped cue, match results and penalties.
#include <functional>
#include <utility>

#include "game/core/global.h"
#include "game/player/my_info.h"
#include "game/server/server_mgr.h"

namespace {

// Creates the player data on first use, so a reply can store its balance even when nothing has set
// MyInfo::current before.
MyInfo& Player() {
    if (!MyInfo::current) MyInfo::current = std::make_unique<MyInfo>();
    return *MyInfo::current;
}

// The new balance of a chip-changing reply, when the reply is one.
bool ReadBalance(const ReplyValue* root, int64_t* chip) {
    // An error wins over a balance: {"error":"not enough chips","chip":1} is refused, and *chip
    // keeps its value.
    if (!root || root->IsEmpty() || root->Has("error") || !root->Has("chip")) return false;
    *chip = (*root)["chip"].Number();
    return true;
}

// A grant's or purchase's reply: the new balance becomes the player's; cb hears 1, or -1 when it is none.
std::function<void(const ReplyValue*)> TakeBalance(ServerMgr::Callback cb) {
    // The lambda owns cb, because the reply is handled after the method that posted the form has
    // returned.
    return [cb = std::move(cb)](const ReplyValue* root) {
        int64_t chip = 0;
        if (!ReadBalance(root, &chip)) {
            if (cb) cb(-1);
            return;
        }
        Player().Info.iChip = chip;
        if (cb) cb(1);
    };
}

}  // namespace

// iChip is the change to make and may be negative. The balance is never computed here but taken
// from the reply: a change of 100 answered by {"chip":300} leaves the player with 300.
void ServerMgr::GetChip(int iChip, int iInapp, Callback cb) {
    ServerForm f = AccountForm();
    f.AddField("chip", iChip).AddField("inapp", iInapp);
    WithRequestId(f);
    Options o;
    o.noticeOnFailure = true;
    PostJson("/chip_update", std::move(f), TakeBalance(std::move(cb)), o);
}

void ServerMgr::RefreshChip(Callback cb) {
    PostJson("/refresh_chip", AccountForm(), [cb](const ReplyValue* root) {
        if (!root || root->IsEmpty() || root->Has("error")) {
            if (cb) cb(-1);
            return;
        }
        // A reply without error and without a balance, such as {"ok":1}, changes nothing and does
        // not call cb at all, unlike the -1 that TakeBalance gives for it.
        if (!root->Has("chip")) return;
        Player().Info.iChip = (*root)["chip"].Number();
        if (cb) cb(1);
    });
}

// A success stores the new balance only; the purchased flags in MyInfo::Info are not touched here.
void ServerMgr::BuyCue(int iChip, int iIndex, uint32_t cue, Callback cb) {
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("chip", iChip).AddField("cue", cue).AddField("cueIndex", iIndex);
    // The inner call runs first, so member_id comes before request_id and the id closes the form.
    WithRequestId(WithMemberId(f));
    Options o;
    o.noticeOnFailure = true;
    PostJson("/purchased_cue", std::move(f), TakeBalance(std::move(cb)), o);
}

void ServerMgr::BuySkill(int iChip, int /*iIndex: the server finds the skill in the bit set*/, uint32_t skill,
                         Callback cb) {
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("chip", iChip).AddField("skill", skill);
    WithRequestId(WithMemberId(f));
    Options o;
    o.noticeOnFailure = true;
    PostJson("/purchased_skill", std::move(f), TakeBalance(std::move(cb)), o);
}

// The reply is ignored and there is no callback; the player's current cue in MyInfo is not changed
// here either.
void ServerMgr::ChangeCue(int iCueIndex) {
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("cueIndex", iCueIndex);
    PostIgnore("/changeCue", std::move(WithMemberId(f)));
}

// Sends the figures of one match; the totals that come back replace the player's record instead of
// being added to it.
void ServerMgr::Result(int idx, int iWin, int iMiss, int highrun, int bankshot, int exp, int iReward,
                       float fEver, int iLevel, int iScore, int iInning, Callback cb) {
    // The record to fill is the ball game being reported, even if the menu changes it meanwhile.
    const int mode = global::gameMode.iMode;
    ServerForm f;
    f.AddField("idx", idx)
        .AddField("mode", mode)
        .AddField("chip", iReward)
        .AddField("win", iWin)
        .AddField("miss", iMiss)
        .AddField("highrun", highrun)
        .AddField("bankshot", bankshot)
        .AddField("ever", fEver)
        .AddField("exp", exp)
        .AddField("level", iLevel)
        .AddField("score", iScore)
        .AddField("inning", iInning);
    WithRequestId(WithMemberId(f));
    Options o;
    o.noticeOnFailure = true;
    PostJson(
        "/update_result", std::move(f),
        [mode, cb](const ReplyValue* root) {
            int64_t chip = 0;
            // Only modes 0 and 1 are stored. For any other mode cb hears -1 and even a valid
            // balance is left unread.
            if (!ReadBalance(root, &chip) || (mode != 0 && mode != 1)) {
                if (cb) cb(-1);
                return;
            }
            MyInfo& me = Player();
            me.Info.iChip = chip;
            const ReplyValue& r = *root;
            me.SetRecord(mode, static_cast<int>(r["total"].Number()), static_cast<int>(r["win"].Number()),
                         static_cast<int>(r["miss"].Number()), static_cast<int>(r["highrun"].Number()),
                         static_cast<int>(r["bankshot"].Number()), r["score"].Number(), r["ever"].Float(),
                         static_cast<int>(r["rank"].Number()));
            if (cb) cb(1);
        },
        o);
}

// Carries a request id like the other chip changes, but the reply is ignored, so no local balance
// moves.
void ServerMgr::PenaltiChip(int idx, int iChip) {
    // idx is the opponent's; the server knows the caller by the member id.
    ServerForm f;
    f.AddField("idx", idx).AddField("chip", iChip);
    PostIgnore("/penalty_chip", std::move(WithRequestId(WithMemberId(f))));
}
