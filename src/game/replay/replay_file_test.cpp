/*
 * Checks the replay file format from both sides: a sample match must survive writing and reading,
 * and altered files must be refused with the right reason. Most damage is done at fixed byte
 * offsets worked out from Sample, so a change to the sample's names, ball count or first stroke,
 * or to the order in Body, moves them. Damage to the packed file tests the outer checks, while
 * Repacked reaches the checks on the body. The last test goes through real files in a temporary
 * folder.
 */
#include "game/replay/replay_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/multiplayer/action_codec.h"

using replay_file::Bytes;
using replay_file::Replay;

namespace {

// The argument x tells records apart: ball i stands at x + i, so Record(action, 2) puts the four
// balls at 2, 3, 4 and 5. The cue rotation has unit length, as 0.36 + 0.64 = 1.
stActionData Record(int16_t action, float x) {
    stActionData d;
    d.iAction = action;
    d.CueForce = 7.5f;
    for (size_t i = 0; i < 4; ++i) d.ballpos[i] = {x + static_cast<float>(i), 0.5f, -1.25f};
    d.Cue_rotation = {0, 0.6f, 0, 0.8f};
    d.bCompleted = action == action_code::kCompleted;
    d.bTurnChange = d.bCompleted;
    return d;
}

// Two strokes: one played here (with its cue input), one watched.
Replay Sample() {
    Replay r;
    r.header.menu = 0, r.header.mode = 0, r.header.type = 0;
    r.header.recorderSeat = 1;
    r.header.seed = 0x1234567890abcdefULL;
    r.header.date = 1798243200;
    // Both names take 3 bytes in UTF-8, the second as a single character. The offsets below count
    // each as 1 + 3.
    r.header.players = {"Kim", "이"};
    r.header.finalScore = {3, 2};
    // ballCount keeps its default of 3, so the fourth place is not written to the file.
    r.header.startLayout = {{{1, 0.5f, 2}, {3, 0.5f, 4}, {5, 0.5f, 6}, {}}};
    replay_file::Stroke a;
    a.seat = 0, a.push = 62, a.scoreBefore = {0, 0};
    a.input = replay_file::ShotInput{{1, -0.5f, 2}, {0.01f, 0.02f, -0.03f}, 9};
    a.records = {Record(action_code::kShoot, 1), Record(action_code::kHitBall, 2),
                 Record(action_code::kCompleted, 3)};
    replay_file::Stroke b;
    b.seat = 1, b.skill = 2, b.scoreBefore = {1, 0};
    b.records = {Record(action_code::kShoot, 4), Record(action_code::kCompleted, 5)};
    r.strokes = {a, b};
    return r;
}

// Overwrites four bytes in the machine's own order, which is also how Writer stores a u32.
void Put32(Bytes& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// A body changed by `edit`, packed again with a matching checksum: only the body's own checks remain.
Bytes Repacked(const std::function<void(Bytes&)>& edit) {
    Bytes body = replay_file::Body(Sample());
    edit(body);
    return replay_file::Pack(body);
}

// Where the first stroke's record count sits in the sample's body.
size_t FirstRecordCount() {
    // 20 for the five ints, 16 for seed and date, 8 for the names, 8 for the scores, 1 for the
    // ball count and 36 for three balls make 89.
    const size_t header = 5 * 4 + 8 + 8 + (1 + 3) + (1 + 3) + 2 * 4 + 1 + 3 * 12;
    // Adds the stroke count 4, seat 1, four ints 16, input flag 1 and seven floats 28, which gives
    // 139. The 28 are there only because the first stroke has a cue input.
    return header + 4 + 1 + 4 * 4 + 1 + 7 * 4;
}

}  // namespace

TEST(ReplayFile, RoundTripKeepsEveryField) {
    const Replay in = Sample();
    const replay_file::Loaded l = replay_file::Read(replay_file::Write(in));
    ASSERT_TRUE(l.replay) << l.error;
    const Replay& out = *l.replay;
    EXPECT_EQ(out.header.players, in.header.players);
    EXPECT_EQ(out.header.seed, in.header.seed);
    EXPECT_EQ(out.header.date, in.header.date);
    EXPECT_EQ(out.header.recorderSeat, 1);
    EXPECT_EQ(out.header.finalScore, in.header.finalScore);
    EXPECT_EQ(out.header.startLayout[2].z, 6);
    ASSERT_EQ(out.strokes.size(), 2u);
    EXPECT_EQ(out.strokes[0].push, 62);
    EXPECT_EQ(out.strokes[0].input, in.strokes[0].input);
    EXPECT_FALSE(out.strokes[1].input);
    EXPECT_EQ(out.strokes[1].skill, 2);
    EXPECT_EQ(out.strokes[1].scoreBefore, (std::array<int, 2>{1, 0}));
    ASSERT_EQ(out.strokes[0].records.size(), 3u);
    // The records come back as the stream would carry them.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(action_codec::Encode(out.strokes[0].records[i]),
                  action_codec::Encode(in.strokes[0].records[i]));
    // Written again, the same bytes.
    EXPECT_EQ(replay_file::Write(out), replay_file::Write(in));
}

TEST(ReplayFile, BadInputIsRefusedWithItsReason) {
    const Bytes good = replay_file::Write(Sample());
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    Bytes magic = good;
    magic[0] = 'X';
    Bytes newer = good;
    // Byte 4 is the low byte of the version, straight after the magic.
    newer[4] = 2;
    Bytes zero = good;
    zero[4] = 0;
    Bytes huge = good;
    // The body size starts at 6, after the magic and the version.
    Put32(huge, 6, replay_file::kMaxBody + 1);
    Bytes crc = good;
    // Only the stored checksum changes, at offset 10, so the body still inflates and the final
    // comparison has to catch it.
    crc[10] ^= 1;
    Bytes flipped = good;
    // The change may upset the inflating or only the checksum; the messages for these share the
    // word "damaged", which the case looks for.
    flipped[good.size() / 2] ^= 0x55;
    Bytes extra = good;
    // This byte lies behind the compressed stream, unlike the one in "body has more", which is
    // packed inside it.
    extra.push_back(0);
    const size_t count = FirstRecordCount();

    // Each case gives a part of the expected message, so a file refused for another reason fails
    // the test. In the body, the ball count sits at 52, the stroke count at 89 and the first seat
    // at 93. From count, the first record's length is 4 bytes on and its content 8 bytes on.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "wrong magic"},
        {"wrong magic", magic, "wrong magic"},
        {"newer version", newer, "version 2 is newer than this game reads (1)"},
        {"version 0", zero, "version 0"},
        {"header cut", cut(9), "cut short"},
        {"body cut", cut(good.size() - 20), "cut short"},
        {"body size too large", huge, "more than a replay can be"},
        {"checksum", crc, "checksum does not match"},
        {"compressed body damaged", flipped, "damaged"},
        {"trailing bytes", extra, "damaged"},
        {"ball count", Repacked([](Bytes& b) { b[5 * 4 + 8 + 8 + 4 + 4 + 8] = 7; }), "ball count 7"},
        {"rule set", Repacked([](Bytes& b) { Put32(b, 4, 9); }), "rule set"},
        {"stroke count", Repacked([](Bytes& b) { Put32(b, 5 * 4 + 8 + 8 + 4 + 4 + 8 + 1 + 36, 99999); }),
         "99999 strokes"},
        {"seat", Repacked([&](Bytes& b) { b[count - 1 - 7 * 4 - 1 - 4 * 4] = 2; }), "stroke 1: seat"},
        {"record count 0", Repacked([&](Bytes& b) { Put32(b, count, 0); }), "stroke 1: 0 records"},
        {"record count large", Repacked([&](Bytes& b) { Put32(b, count, 1u << 30); }),
         "records is out of range"},
        {"record length", Repacked([&](Bytes& b) { Put32(b, count + 4, 1u << 20); }),
         "stroke 1, record 1 is"},
        {"corrupt record", Repacked([&](Bytes& b) { b[count + 8] ^= 0xff; }), "stroke 1, record 1:"},
        {"body ends early", Repacked([&](Bytes& b) { b.resize(count + 40); }), "cut short"},
        {"body has more", Repacked([](Bytes& b) { b.push_back(1); }), "1 bytes after its last stroke"},
        {"name too long", Repacked([](Bytes& b) { b[5 * 4 + 8 + 8] = 200; }), "longer than 64"},
    };
    for (const Case& c : cases) {
        const replay_file::Loaded l = replay_file::Read(c.bytes);
        EXPECT_FALSE(l.replay) << c.name;
        EXPECT_NE(l.error.find(c.error), std::string::npos) << c.name << ": " << l.error;
    }
}

TEST(ReplayFile, SaveReplacesWholeFilesAndLoadNamesTheFile) {
    // The process id keeps runs at the same time apart, and remove_all clears what an earlier run
    // with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("replay-file-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "sub" / "m.replay").string();
    std::string error;
    ASSERT_TRUE(replay_file::Save(path, Sample(), error)) << error;
    Replay shorter = Sample();
    // The second save has one stroke less, so finding one stroke after loading shows that the
    // first file was replaced.
    shorter.strokes.pop_back();
    ASSERT_TRUE(replay_file::Save(path, shorter, error)) << error;
    const replay_file::Loaded l = replay_file::Load(path);
    ASSERT_TRUE(l.replay) << l.error;
    EXPECT_EQ(l.replay->strokes.size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "sub"), {}), 1);  // no temporary left

    const replay_file::Loaded missing = replay_file::Load((dir / "none.replay").string());
    EXPECT_FALSE(missing.replay);
    EXPECT_NE(missing.error.find("none.replay"), std::string::npos);
    std::filesystem::remove_all(dir);
}
