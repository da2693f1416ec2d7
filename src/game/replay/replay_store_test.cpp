/*
 * Drives the replay store through real files in a temporary folder: one kept replay, then more
 * recent ones than the limit, then a folder that cannot be made. Each replay carries its own
 * score, which identifies it when it is loaded back.
 */
#include "game/replay/replay_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/prefs.h"

namespace fs = std::filesystem;

namespace {

replay_file::Replay OneStroke(int score) {
    replay_file::Replay r;
    replay_file::Stroke s;
    stActionData d;
    d.iAction = action_code::kShoot;
    s.records = {d};
    s.scoreBefore = {score, 0};
    r.strokes = {s};
    return r;
}

}  // namespace

TEST(ReplayStore, RecentKeepsTheNewestTwentyAndSavedOnesStay) {
    const fs::path dir = fs::temp_directory_path() / ("replay-store-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // The store derives its folders from the preferences path, so this has to come before the
    // first save, or the test would write into the real user data.
    engine::Prefs::SetPath(dir / "prefs.json");
    EXPECT_EQ(replay_store::Folder(), dir / "replays");

    std::string error;
    ASSERT_FALSE(replay_store::SaveKept(OneStroke(99), error).empty()) << error;
    std::vector<fs::path> written;
    for (int i = 0; i < 23; ++i) written.push_back(replay_store::SaveRecent(OneStroke(i), error));
    const std::vector<fs::path> recent = replay_store::List(replay_store::RecentFolder());
    ASSERT_EQ(recent.size(), replay_store::kKeepRecent);
    // The three oldest went; the newest twenty are there, in the order they were played.
    EXPECT_EQ(recent, std::vector<fs::path>(written.begin() + 3, written.end()));
    // The loop saved scores 0 to 22, so the newest file must hold 22.
    EXPECT_EQ(replay_file::Load(recent.back().string()).replay->strokes[0].scoreBefore[0], 22);
    const std::vector<fs::path> saved = replay_store::List(replay_store::SavedFolder());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(replay_file::Load(saved[0].string()).replay->strokes[0].scoreBefore[0], 99);

    // A folder that cannot be made is an error, not a crash.
    fs::remove_all(dir);
    // A plain file named "replays" blocks the creation of replays/recent, which makes the save
    // fail before anything is written.
    fs::create_directories(dir);
    { std::ofstream(dir / "replays") << "a file where the folder goes"; }
    EXPECT_TRUE(replay_store::SaveRecent(OneStroke(1), error).empty());
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}
