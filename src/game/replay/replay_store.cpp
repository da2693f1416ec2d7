/*
 * Saves replays under time-stamped names in one of two folders and lists a folder back in name
 * order. Both kinds of save take the same path: make the folder, pick an unused name, write the
 * file. Only the recent folder is then trimmed, which relies on the fixed-width names sorting by
 * age. A failed save comes back as an empty path.
 */
#include "game/replay/replay_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "engine/core/prefs.h"

namespace fs = std::filesystem;

namespace replay_store {
namespace {

constexpr const char* kExt = ".replay";

// Names sort by time: milliseconds since 1970, then a counter for two in the same millisecond.
fs::path FreshName(const fs::path& folder) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    std::error_code ec;
    for (int n = 0;; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "match-%015lld-%02d%s", ms, n, kExt);
        fs::path p = folder / name;
        if (!fs::exists(p, ec)) return p;
    }
}

fs::path SaveInto(const fs::path& folder, const replay_file::Replay& r, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return {};
    }
    const fs::path p = FreshName(folder);
    if (!replay_file::Save(p.string(), r, error)) return {};
    return p;
}

}  // namespace

fs::path Folder() {
    return engine::Prefs::Path().parent_path() / "replays";
}

fs::path RecentFolder() {
    return Folder() / "recent";
}

fs::path SavedFolder() {
    return Folder() / "saved";
}

std::vector<fs::path> List(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    // With the error code passed in, a folder that does not exist yet gives an empty list instead
    // of an exception.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && e.path().extension() == kExt) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

fs::path SaveRecent(const replay_file::Replay& r, std::string& error) {
    fs::path p = SaveInto(RecentFolder(), r, error);
    // A failed save leaves before the trimming, so it costs no older replay.
    if (p.empty()) return p;
    std::vector<fs::path> all = List(RecentFolder());
    std::error_code ec;
    // With 23 files, i + 20 < 23 removes indexes 0 to 2, the oldest. Adding on the left keeps the
    // unsigned sum from wrapping when there are fewer than 20.
    for (size_t i = 0; i + kKeepRecent < all.size(); ++i) fs::remove(all[i], ec);
    return p;
}

fs::path SaveKept(const replay_file::Replay& r, std::string& error) {
    return SaveInto(SavedFolder(), r, error);
}

}  // namespace replay_store
