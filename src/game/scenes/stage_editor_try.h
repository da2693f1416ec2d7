// The stage editor's Try: the clearing stroke the stage generator found for a stage
// (data/mission_solutions.json), played by a second game window opened straight onto that stage file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The stage's stroke as --stroke takes it, "aim,power,elevation,spinX,spinY,push", or nothing with the
// reason when the solutions have none for it.
std::optional<std::string> SolutionStroke(std::string_view solutionsJson, int stage, std::string* why);
// Reads the packaged solutions file.
std::optional<std::string> PackagedSolutionStroke(int stage, std::string* why);

// Starts this program as `--play mission:STAGE --stroke STROKE` beside the editor (no shell: the
// arguments go as they are). Returns the process id, or 0 with the reason.
int LaunchTry(int stage, const std::string& stroke, std::string* why);
// Collects a finished try so it leaves no zombie; true while it still runs.
bool TryRunning(int pid);
