/*
 * Turns a stage file's text into stage data or a message, without throwing on malformed JSON.
 * LoadMissionStage fetches the text and hands it to ParseMissionStage, which checks the root and
 * then each known key through the Read helpers. A helper returns true for a missing key and leaves
 * the default alone; on false it has filled in the error. Data is set only once every key has
 * passed, so a caller gets no half-read stage.
 */
#include "game/match/mission_stage_data.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace {

using nlohmann::json;

// Where a ball centre may lie: on the cloth between the cushion noses (20 x 10), a ball radius of the
// larger four-ball ball in from them, and not far from the resting height.
constexpr float kMaxX = 10.0f - 0.02706f * 9;
// The margin is 0.02706 * 9 = 0.24354, so a centre may reach 9.75646 in x and 4.75646 in z.
constexpr float kMaxZ = 5.0f - 0.02706f * 9;

bool ReadNumber(const json& o, const char* key, float& out, std::string& error, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) {
        error = where + "." + key + " is not a number";
        return false;
    }
    out = it->get<float>();
    // A number may fit JSON's double but not a float: 1e300 turns infinite here and is refused.
    if (!std::isfinite(out)) {
        error = where + "." + key + " is out of range";
        return false;
    }
    return true;
}

bool ReadBall(const json& root, const char* key, engine::Vector3& out, std::string& error) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_object()) {
        error = std::string("\"") + key + "\" is not an object with x, y and z";
        return false;
    }
    const std::string where = key;
    if (!ReadNumber(*it, "x", out.x, error, where) || !ReadNumber(*it, "y", out.y, error, where) ||
        !ReadNumber(*it, "z", out.z, error, where))
        return false;
    // Only x and z are held to the table; y has to be finite and no more. A ball at x = 12 is
    // refused, as 12 > 9.75646.
    if (std::fabs(out.x) > kMaxX || std::fabs(out.z) > kMaxZ) {
        error = where + " (" + std::to_string(out.x) + ", " + std::to_string(out.z) + ") lies off the table";
        return false;
    }
    return true;
}

bool ReadString(const json& root, const char* key, std::string& out, std::string& error) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

StageReadResult ParseMissionStage(std::string_view text) {
    StageReadResult r;
    json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        r.error = "not valid JSON";
        return r;
    }
    if (!root.is_object()) {
        r.error = "not a JSON object";
        return r;
    }
    MissionStageData d;
    if (auto it = root.find("iStage"); it != root.end()) {
        if (!it->is_number_integer()) {
            r.error = "\"iStage\" is not an integer";
            return r;
        }
        // Read wide and checked before the cast to int, so 5000000000 is refused instead of being
        // cut down to some other number.
        const auto v = it->get<long long>();
        if (v < -1000000 || v > 1000000) {
            r.error = "\"iStage\" is out of range";
            return r;
        }
        d.iStage = static_cast<int>(v);
    }
    // The chain stops at the first failure, so the error names the first bad key in this order.
    if (!ReadString(root, "name", d.name, r.error) || !ReadString(root, "decs", d.decs, r.error) ||
        !ReadBall(root, "ball1", d.ball1, r.error) || !ReadBall(root, "ball2", d.ball2, r.error) ||
        !ReadBall(root, "ball3", d.ball3, r.error))
        return r;
    r.data = std::move(d);
    return r;
}

StageReadResult LoadMissionStage(int stageNumber) {
    const std::string path = MissionStageData::PathOf(stageNumber);
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return {std::nullopt, "mission stage file \"" + path + "\" not found"};
    StageReadResult r = ParseMissionStage(*text);
    // The parser knows only the text, so the path is put in front here.
    if (!r.data) r.error = "mission stage file \"" + path + "\": " + r.error;
    return r;
}
