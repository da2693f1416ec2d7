// ServerMgr: players per room level and the ranking boards.
#include <spdlog/spdlog.h>

#include "game/server/rank_info.h"
#include "game/server/server_mgr.h"

namespace {

// Guards the table lookups below: with a size of 5, index 4 passes while 5 and -1 fail.
bool InRange(int i, size_t size) {
    return i >= 0 && static_cast<size_t>(i) < size;
}

// Tests presence, not type: a win sent as the number 3 passes here, and TextInt then reads it as
// 0.
bool HasRankRow(const ReplyValue& e) {
    for (const char* m : {"idx", "nickname", "region", "rank", "win"})
        if (!e.Has(m)) return false;
    return true;
}

// The ranking replies carry their numbers as text, hence TextInt. iRank is left to the callers,
// which take it from different places. A jumsu of "2" over an inning of "4" gives an average of
// 0.5.
void FillRow(const ReplyValue& e, RankData& row) {
    row.idx = e["idx"].TextInt();
    row.name = e["nickname"].Text();
    row.region = e["region"].Text();
    row.iWin = e["win"].TextInt();
    row.iInning = e["inning"].TextInt();
    row.iJumsu = e["jumsu"].TextInt();
    // No innings yet gives the float quotient as it falls (inf or nan); the list shows it as such.
    row.fEver = static_cast<float>(row.iJumsu) / static_cast<float>(row.iInning);
}

}  // namespace

// Both indices are checked before either table is read; a bad one is logged with the path and
// nothing is sent.
void ServerMgr::SendPresence(const char* path, int iIndex, int iRoom, int iCnt) {
    if (!InRange(iIndex, strCMode.size()) || !InRange(iRoom, strCField.size())) {
        spdlog::error("server: {} for an unknown room ({}, {}) not sent", path, iIndex, iRoom);
        return;
    }
    ServerForm f;
    f.AddField("mode", strCMode[iIndex]).AddField("field", strCField[iRoom]).AddField("count", iCnt);
    PostIgnore(path, std::move(f));
}

// Differs from CheckUser only in the path. iCnt goes out as given, so -1 is possible.
void ServerMgr::ConnectUser(int iIndex, int iRoom, int iCnt) {
    SendPresence("/set_user_gamemode", iIndex, iRoom, iCnt);
}

void ServerMgr::CheckUser(int iIndex, int iRoom, int iCnt) {
    SendPresence("/modify_user_gamemode", iIndex, iRoom, iCnt);
}

// A bad mode answers -1 before the method returns; otherwise cb is called when the reply is
// handled.
void ServerMgr::CheckConnectUser(int iIndex, Callback cb) {
    if (!InRange(iIndex, strCMode.size())) {
        if (cb) cb(-1);
        return;
    }
    ServerForm f;
    f.AddField("mode", strCMode[iIndex]);
    PostJson("/get_user_gamemode", std::move(f), [this, cb](const ReplyValue* root) {
        if (!root || root->IsEmpty() || root->Has("error")) {
            if (cb) cb(-1);
            return;
        }
        // Cleared first, so a level the reply leaves out counts 0 instead of keeping its old
        // number. The loop relies on m_roomCount having an element for each entry of strCField.
        m_roomCount.fill(0);
        for (size_t k = 0; k < strCField.size(); ++k)
            if (root->Has(strCField[k])) m_roomCount[k] = (*root)[strCField[k]].TextInt();
        if (cb) cb(1);
    });
}

// There is no callback: the result is the filled table and OnRefresh. On failure the old rows stay
// and nothing is raised.
void ServerMgr::GetLeaderBoard(int iMode, int iType) {
    if (!InRange(iMode, RankInfo::kGames) || !InRange(iType, RankInfo::kPeriods)) {
        spdlog::error("server: no board ({}, {})", iMode, iType);
        return;
    }
    ServerForm f;
    f.AddField("mode", strLeaderMode[iMode]).AddField("type", iType);
    PostJson("/leaderboard", std::move(f), [iMode, iType](const ReplyValue* root) {
        // The error sits in the first element of the list here, so emptiness is tested before
        // At(0).
        if (!root || root->IsEmpty() || root->At(0).Has("error")) return;
        auto& rows = RankInfo::rank[iMode][iType];
        // The table holds the top rows only; further rows are not shown anywhere.
        const size_t n = std::min(root->Size(), rows.size());
        for (size_t i = 0; i < n; ++i) {
            const ReplyValue e = root->At(i);
            // A skipped row keeps whatever its place held before; later rows do not move up.
            if (!HasRankRow(e)) continue;
            FillRow(e, rows[i]);
            // The rank is the zero-based place in the reply, not the row's own "rank" member.
            rows[i].iRank = static_cast<int>(i);
        }
        if (RankInfo::OnRefresh) RankInfo::OnRefresh(0);
    });
}

void ServerMgr::GetMyRanking(int iMode, int iType, Callback cb) {
    if (!InRange(iMode, RankInfo::kGames) || !InRange(iType, RankInfo::kPeriods)) {
        if (cb) cb(-1);
        return;
    }
    ServerForm f;
    f.AddField("idx", m_login.idx).AddField("mode", strLeaderMode[iMode]).AddField("type", iType);
    WithMemberId(f);
    PostJson("/my_ranking", std::move(f), [iMode, iType, cb](const ReplyValue* root) {
        if (!root) {
            if (cb) cb(-1);
            return;
        }
        if (root->IsEmpty()) return;
        if (root->Has("error")) {
            // An error of 0 or more is reported as 0; a negative one leaves cb uncalled, as an
            // empty reply does.
            if ((*root)["error"].Number() >= 0 && cb) cb(0);
            return;
        }
        const ReplyValue e = root->At(0);
        // An incomplete row leaves myRank as it was, yet cb still hears 1.
        if (HasRankRow(e)) {
            RankData& row = RankInfo::myRank[iMode][iType][0];
            FillRow(e, row);
            row.iRank = e["rank"].TextInt();
        }
        if (cb) cb(1);
    });
}

void ServerMgr::GetRankDay() {
    ServerForm f;
    f.AddField("mode", 1);
    PostJson("/get_rankday", std::move(f), [](const ReplyValue* root) {
        if (!root || root->IsEmpty() || root->Has("error")) return;
        const ReplyValue e = root->At(0);
        // The days are keyed by their index as text, "0", "1" and so on; a missing key keeps the
        // old text.
        for (size_t k = 0; k < RankInfo::day.size(); ++k) {
            const std::string key = std::to_string(k);
            if (e.Has(key)) RankInfo::day[k] = e[key].Text();
        }
        RankInfo::OnRefreshTabday.Invoke();
    });
}
