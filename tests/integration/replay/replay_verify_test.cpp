/*
 * Runs the simulator and the game as child processes and judges them by exit code and printed
 * text. The fixture gives each test a directory named after the process id and removes it
 * afterwards. One test records a match, verifies it, then alters a single saved position and
 * expects just that stroke to be reported; the other feeds both programs a truncated file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/replay/replay_file.h"

namespace fs = std::filesystem;

namespace {

// The code stays -1 when the command could not be started or was ended by a signal.
struct Ran {
    int code = -1;
    std::string out;
};

// Joins stderr to stdout, so error messages can be searched as well. The pipe is read to its end
// before pclose collects the status; WEXITSTATUS has a meaning only after a normal exit.
Ran Shell(const std::string& cmd) {
    Ran r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ReplayVerify : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("replay-verify-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(ReplayVerify, AMatchPlaysAgainToItsRestingPlacesAndAMovedBallIsFound) {
    const std::string file = Path("match.replay");
    const Ran match = Shell(std::string(BILLIARDS_SIM) + " match --play practice:threeball:double --seed 5 " +
                            "--strokes 10 --quiet --replay-out " + file);
    // Everything below reads the recorded file, so a failed recording ends the test here.
    ASSERT_EQ(match.code, 0) << match.out;

    const Ran ok = Shell(std::string(BILLIARDS_SIM) + " replay " + file + " --verify");
    EXPECT_EQ(ok.code, 0) << ok.out;
    EXPECT_NE(ok.out.find("10 strokes agree, 0 differ, 0 skipped"), std::string::npos) << ok.out;

    // The end record of stroke 4 says the object ball stopped a little elsewhere.
    replay_file::Loaded l = replay_file::Load(file);
    ASSERT_TRUE(l.replay) << l.error;
    // Guards the index 3 used next.
    ASSERT_GE(l.replay->strokes.size(), 4u);
    // Strokes are counted from 1 in the report, so index 3 is stroke 4. Only ball 2 in the last
    // record moves, by 0.05, which must come back as "off by 0.05000" while the other 9 of the 10
    // strokes still agree.
    l.replay->strokes[3].records.back().ballpos[2].x += 0.05f;
    const std::string moved = Path("moved.replay");
    std::string error;
    ASSERT_TRUE(replay_file::Save(moved, *l.replay, error)) << error;
    const Ran bad = Shell(std::string(BILLIARDS_SIM) + " replay " + moved + " --verify --quiet");
    // The simulator's exit codes differ by outcome: 0 when the strokes agree, 1 when one differs,
    // 2 for a file it cannot read.
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_NE(bad.out.find("stroke 4 (seat 1, push "), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("DIFFERS, farthest ball 2 off by 0.05000"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("9 strokes agree, 1 differ"), std::string::npos) << bad.out;
}

TEST_F(ReplayVerify, ADamagedFileIsRefusedByBothPrograms) {
    const std::string file = Path("cut.replay");
    { std::ofstream(file, std::ios::binary) << "BRPL\x01"; }
    const Ran sim = Shell(std::string(BILLIARDS_SIM) + " replay " + file + " --verify");
    EXPECT_EQ(sim.code, 2) << sim.out;
    EXPECT_NE(sim.out.find("cut.replay: the file is cut short"), std::string::npos) << sim.out;

    const Ran game = Shell("BILLIARDS_DATA_DIR=" + dir.string() + " " + BILLIARDS_GAME +
                           " --headless --replay " + file + " --frames 5");
    // The game reports the same message as the simulator but exits with 1, not 2.
    EXPECT_EQ(game.code, 1) << game.out;
    EXPECT_NE(game.out.find("cut.replay: the file is cut short"), std::string::npos) << game.out;
}

}  // namespace
