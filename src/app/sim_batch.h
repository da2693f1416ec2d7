// One stroke as JSON, both ways: the options of `billiards-sim shot` as an object, and what the stroke did
// as the object `shot --json` prints. `shot --batch FILE` reads one stroke object per line and answers
// with one result per line, so a search plays thousands of strokes in one process.
//
//   {"layout": "stage:3", "aim": 12.5, "power": 0.8, "elevation": 0, "spin": [0.4, 0], "push": 50, "cue": 0}
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/scenes/table_sim.h"

// "cleared", "failed" or "undecided" for a mission stroke's verdict (1, 0, -1).
const char* MissionWord(int mission);

// The stroke's result as `shot --json` prints it; a mission layout adds "mission".
nlohmann::json ShotJson(const ShotSpec& spec, const ShotResult& r);

// Throws std::invalid_argument naming the key for a missing or wrongly typed value or an unknown key.
// Keys: layout, balls ([[x, z], ...] or "x,z;x,z;..."), aim, power, elevation, spin ([x, y] or "x,y"),
// push, cue, trace. A key left out keeps the value of `defaults`.
ShotSpec ShotSpecFromJson(const nlohmann::json& line, const ShotSpec& defaults = {});

// Plays every non-blank line of `in` (keys left out keep the value of `defaults`), writing one compact
// JSON line to `out` for each, flushed at once: the result with its "line" number, or
// {"line": n, "error": "..."} for a line that cannot be played. Returns the number of bad lines.
int RunBatch(TableSim& sim, std::istream& in, std::ostream& out, const ShotSpec& defaults = {});

// "x,z;x,z;..." and "x,y" as the command line writes them; `what` names the option in messages.
std::vector<engine::Vector2> ParsePairs(const std::string& text, const std::string& what);
engine::Vector2 ParsePair(const std::string& text, const std::string& what);
