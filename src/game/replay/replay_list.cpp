/*
 * Builds the list of replays by loading each file found in the saved and recent folders and
 * sorting the two sets together by date. A file that fails to load stays in the list with its
 * error, so callers must check header before using it.
 */
#include "game/replay/replay_list.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "game/replay/replay_store.h"

namespace fs = std::filesystem;

namespace replay_list {

namespace {

// The file clock's epoch is up to the library, so the time is converted to the system clock to
// compare with header dates. On failure it gives 0, which sorts behind any later date.
int64_t FileTime(const fs::path& p) {
    std::error_code ec;
    const auto t = fs::last_write_time(p, ec);
    if (ec) return 0;
    const auto sys = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

void Add(std::vector<Entry>& out, const fs::path& folder, bool saved) {
    for (const fs::path& p : replay_store::List(folder)) {
        Entry e;
        e.path = p;
        e.saved = saved;
        // This reads and checks the whole file, strokes included, although only the header is
        // kept.
        replay_file::Loaded l = replay_file::Load(p.string());
        if (l.replay) {
            e.header = l.replay->header;
            e.date = e.header->date;
        } else {
            e.error = l.error;
            e.date = FileTime(p);
        }
        out.push_back(std::move(e));
    }
}

}  // namespace

std::vector<Entry> List(const fs::path& savedFolder, const fs::path& recentFolder) {
    std::vector<Entry> out;
    Add(out, savedFolder, true);
    Add(out, recentFolder, false);
    // Names carry the time they were written, so they settle ties of the same second.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        // Greater comes first, so a match dated 2000 stands before one dated 1000.
        if (a.date != b.date) return a.date > b.date;
        return a.path.filename() > b.path.filename();
    });
    return out;
}

std::vector<Entry> List() {
    return List(replay_store::SavedFolder(), replay_store::RecentFolder());
}

std::string DateText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

}  // namespace replay_list
