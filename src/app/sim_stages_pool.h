// Stroke workers for the stage generator: billiards-sim itself started N times as `shot --batch -`, each
// with an asset folder of its own whose "data/mission_stage_1" is the layout being tried. A stroke is
// played by the real game code exactly as the game plays that stage file, and the table's process-wide
// state stays one per process.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class StrokePool {
public:
    // Starts `workers` copies of the program at `program`, with their asset folders under `scratch`
    // and, when not empty, the table values `tuning` (billiards-sim --tuning).
    StrokePool(const std::filesystem::path& program, int workers, const std::filesystem::path& scratch,
               const std::string& tuning = "");
    ~StrokePool();
    StrokePool(const StrokePool&) = delete;
    StrokePool& operator=(const StrokePool&) = delete;

    int Size() const { return static_cast<int>(m_workers.size()); }

    // Lays `stageText` (a stage file) for worker `w` and plays `strokes` (stroke objects without a
    // layout) on it: one result object per stroke, in order. One caller per worker at a time. Throws
    // std::runtime_error when the worker stops or answers with an error.
    std::vector<nlohmann::json> Play(int w, const std::string& stageText,
                                     const std::vector<nlohmann::json>& strokes);

private:
    struct Worker {
        pid_t pid = -1;
        std::FILE* in = nullptr;   // its stdin
        std::FILE* out = nullptr;  // its stdout
        std::filesystem::path root;
        std::string laid;  // the stage file it has now
    };
    std::vector<Worker> m_workers;
};
