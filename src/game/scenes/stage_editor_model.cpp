/*
 * Holds the stage being edited and moves it between memory and stage files. Save and Step check
 * the typed number through ParseStageNumber first; Save then writes the file and advances the
 * number, while Step hands the neighbouring number to Load. Move relies on Place to keep a dragged
 * ball inside the cushions and off the other two. Failures go through Fail, which sets the message
 * and returns false, so each step reports its outcome the same way.
 */
#include "game/scenes/stage_editor_model.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/prefs.h"
#include "engine/core/resources.h"

using engine::Vector2;

namespace {

// A float as the shortest decimal that reads back as the same float, so a file says 9.14, not
// 9.140000343322754.
double Tidy(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return v;
    // Starts from the plain widening, then reads the short text as a double: 9.14f prints as
    // "9.14" and comes back as the double nearest 9.14, which the JSON writer prints just as
    // short.
    double d = v;
    std::from_chars(buf, end, d);
    return d;
}

nlohmann::ordered_json Ball(const engine::Vector3& b) {
    nlohmann::ordered_json o;
    o["x"] = Tidy(b.x);
    // Writes the fixed resting height whatever height the ball passed in has.
    o["y"] = Tidy(StageEditorModel::kBallY);
    o["z"] = Tidy(b.z);
    return o;
}

Vector2 Clamp(Vector2 p) {
    using M = StageEditorModel;
    // The vector's y is world z. The limits are about 9.756 and 4.756, so (-30, 12) becomes
    // (-9.756, 4.756).
    return {std::fmax(-M::kMaxX, std::fmin(M::kMaxX, p.x)), std::fmax(-M::kMaxZ, std::fmin(M::kMaxZ, p.y))};
}

bool Clear(const std::array<Vector2, 3>& balls, int index, Vector2 p) {
    if (std::fabs(p.x) > StageEditorModel::kMaxX || std::fabs(p.y) > StageEditorModel::kMaxZ) return false;
    // The 1e-4 slack accepts a ball that Place pushed to exactly kMinGap and that rounding left a
    // trace nearer.
    for (int j = 0; j < 3; ++j)
        if (j != index && (p - balls[j]).Magnitude() < StageEditorModel::kMinGap - 1e-4f) return false;
    return true;
}

// A probe file shows whether the folder takes new files (permissions alone miss read-only mounts).
bool Writable(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return false;
    const std::filesystem::path probe = dir / ".stage_editor_probe";
    {
        std::ofstream out(probe);
        if (!out) return false;
    }
    // The inner scope has closed the probe by now. A failed removal is ignored, since the answer
    // is already known.
    std::filesystem::remove(probe, ec);
    return true;
}

}  // namespace

StageEditorFolder StageEditorFolder::Choose() {
    const std::filesystem::path packaged = engine::Resources::Root() / "data";
    if (Writable(packaged)) return {packaged, true};
    // The folder need not exist yet; Save creates it.
    return {engine::Prefs::UserDataDir() / "stage_editor", false};
}

std::string WriteMissionStage(const MissionStageData& stage) {
    // The ordered type keeps keys as inserted, where the plain json type would sort them by name.
    nlohmann::ordered_json root;
    root["iStage"] = stage.iStage;
    root["name"] = stage.name;
    root["decs"] = stage.decs;
    root["ball1"] = Ball(stage.ball1);
    root["ball2"] = Ball(stage.ball2);
    root["ball3"] = Ball(stage.ball3);
    return root.dump(4) + "\n";
}

StageEditorModel::StageEditorModel(StageEditorFolder folder) : m_folder(std::move(folder)) {}

std::optional<int> StageEditorModel::ParseStageNumber(const std::string& text, std::string* why) {
    int n = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars alone is too lenient here: it reads "007" as 7 and stops at the "a" of "2a"
    // without an error. Hence the checks on the first character and on end. A number too big for
    // int, such as 99999999999, comes back in ec.
    auto [end, ec] = std::from_chars(first, last, n);
    // Digits only: no sign, no spaces, no leading zero, nothing after.
    const bool digits = !text.empty() && text[0] >= '1' && text[0] <= '9' && ec == std::errc() && end == last;
    if (digits && n >= 1 && n <= kMaxStage) return n;
    if (why)
        *why = "The stage number must be a whole number from 1 to " + std::to_string(kMaxStage) + ", not \"" +
               text + "\". Nothing was saved.";
    return std::nullopt;
}

Vector2 StageEditorModel::Place(const std::array<Vector2, 3>& balls, int index, Vector2 target) {
    Vector2 p = Clamp(target);
    // Push out of each ball in the way, along the line from its centre; a few rounds settle a spot
    // squeezed between two balls or a ball and a cushion.
    for (int round = 0; round < 8; ++round) {
        bool pushed = false;
        for (int j = 0; j < 3; ++j) {
            if (j == index) continue;
            Vector2 away = p - balls[j];
            float d = away.Magnitude();
            if (d >= kMinGap) continue;
            if (d < 1e-5f) {
                // The target is on the other ball's centre, which gives no direction to push in,
                // so the side the dragged ball came from is used; if both centres coincide, the
                // push goes along +x.
                away = balls[index] - balls[j];
                d = away.Magnitude();
                if (d < 1e-5f) {
                    away = {1, 0};
                    d = 1;
                }
            }
            // Puts the ball kMinGap (0.44296) from the other centre. With a ball at (3, 0) and a
            // target of (2.77852, 0), the offset of 0.22148 is doubled and p becomes (2.55704, 0).
            // Clamping can bring it back into a ball, which the next round sees.
            p = Clamp(balls[j] + away * (kMinGap / d));
            pushed = true;
        }
        if (!pushed) break;
    }
    // The rounds may end without a free spot, so the result is checked once more and the old
    // position kept if it fails.
    return Clear(balls, index, p) ? p : balls[index];
}

std::filesystem::path StageEditorModel::FileOf(int stage) const {
    return m_folder.path / ("mission_stage_" + std::to_string(stage));
}

bool StageEditorModel::Fail(std::string why) {
    message = std::move(why);
    messageIsError = true;
    return false;
}

bool StageEditorModel::Save() {
    std::string why;
    std::optional<int> stage = ParseStageNumber(numberText, &why);
    if (!stage) return Fail(why);
    MissionStageData data;
    data.iStage = *stage;
    data.name = std::to_string(*stage);
    data.decs = decs;
    data.ball1 = {balls[0].x, kBallY, balls[0].y};
    data.ball2 = {balls[1].x, kBallY, balls[1].y};
    data.ball3 = {balls[2].x, kBallY, balls[2].y};

    std::error_code ec;
    // An error here is not reported by itself: without the folder, the stream below fails to open
    // and the save ends there.
    std::filesystem::create_directories(m_folder.path, ec);
    const std::filesystem::path file = FileOf(*stage);
    // Through a temporary file, so a failed write never leaves half a stage where a good one was.
    std::filesystem::path temp = file;
    temp += ".saving";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << WriteMissionStage(data);
        // Closed before the check, because buffered data may fail to reach the disk only at this
        // point.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return Fail("Could not write " + file.string() + ". Nothing was saved.");
        }
    }
    // Replaces an existing stage file in one step; the temporary file lies in the same folder, so
    // this stays within one file system.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Fail("Could not write " + file.string() + ": " + ec.message() + ". Nothing was saved.");
    }
    message = "Stage " + data.name + " saved to " + file.string() + ".";
    messageIsError = false;
    if (*stage < kMaxStage) numberText = std::to_string(*stage + 1);
    return true;
}

bool StageEditorModel::Step(int delta) {
    std::string why;
    std::optional<int> stage = ParseStageNumber(numberText, &why);
    if (!stage) return Fail(why.substr(0, why.find(" Nothing was saved.")));
    const int next = *stage + delta;
    // Refused before Load, so the number shown stays: Previous at stage 1 gives 0 and changes
    // nothing but the message.
    if (next < 1 || next > kMaxStage)
        return Fail("There is no stage " + std::to_string(next) + ": stages run from 1 to " +
                    std::to_string(kMaxStage) + ".");
    return Load(next);
}

bool StageEditorModel::Load(int stage) {
    // Set before the file is looked for, so stepping onto a stage without a file still moves the
    // number, and a new stage can be authored there or stepped past.
    numberText = std::to_string(stage);
    std::optional<std::string> text;
    std::string from;
    std::error_code ec;
    if (std::filesystem::path file = FileOf(stage); std::filesystem::is_regular_file(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        from = file.string();
    } else if (!m_folder.packaged) {
        // The folder's own file wins; the packaged one is a fallback for an editor folder alone.
        const std::string asset = MissionStageData::PathOf(stage);
        if (auto found = engine::Resources::FindFile(asset)) {
            text = engine::Resources::LoadText(asset);
            from = found->string() + " (packaged)";
        }
    }
    if (!text) return Fail("Mission stage data file not found.");
    StageReadResult r = ParseMissionStage(*text);
    if (!r.data) return Fail(from + ": " + r.error);
    // Reached only with a fully parsed stage, so a missing or broken file leaves the hint and
    // balls as they were.
    decs = r.data->decs;
    balls = {Vector2{r.data->ball1.x, r.data->ball1.z}, Vector2{r.data->ball2.x, r.data->ball2.z},
             Vector2{r.data->ball3.x, r.data->ball3.z}};
    message = "Stage " + numberText + " loaded from " + from + ".";
    messageIsError = false;
    return true;
}
