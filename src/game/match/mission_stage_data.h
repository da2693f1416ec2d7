// A mission stage file: "data/mission_stage_<n>" (n counted from 1), one JSON object written by the
// stage authoring tool:
//   { "iStage": 1, "name": "1", "decs": "...",
//     "ball1": {"x": -5, "y": 0.7572526, "z": -1.25}, "ball2": {...}, "ball3": {...} }
// Any key order and whitespace; a missing key leaves its zero or empty value. Anything else (not JSON,
// a key of the wrong type, a ball off the playing surface) is refused with a message saying what.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

struct MissionStageData {
    int iStage = 0;
    std::string name;
    std::string decs;
    engine::Vector3 ball1;  // ball 0, the cue ball, relative to the table
    engine::Vector3 ball2;  // ball 1
    engine::Vector3 ball3;  // ball 2, the red

    static std::string PathOf(int stageNumber) { return "data/mission_stage_" + std::to_string(stageNumber); }
};

struct StageReadResult {
    std::optional<MissionStageData> data;
    std::string error;  // empty when data is set
};

StageReadResult ParseMissionStage(std::string_view text);
// Reads "data/mission_stage_<stageNumber>" from the packaged data.
StageReadResult LoadMissionStage(int stageNumber);
