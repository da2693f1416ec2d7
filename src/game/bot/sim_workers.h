// Stroke judges on our own simulator. The table of a process is one global world, so the game's search
// runs in worker processes: billiards-sim started N times as `shot --batch -`, each stroke one JSON line
// there and back. TableJudge plays the strokes on a TableSim in this process instead, for tools and tests
// that have no match of their own running.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/bot/bot_search.h"
#include "game/scenes/table_sim.h"

class SimWorkers : public StrokeJudge {
public:
    // Throws std::runtime_error when a worker cannot be started.
    SimWorkers(const std::filesystem::path& program, int workers);
    ~SimWorkers() override;
    SimWorkers(const SimWorkers&) = delete;
    SimWorkers& operator=(const SimWorkers&) = delete;

    std::vector<StrokeOutcome> Judge(const BotTable& table, const std::vector<BotStroke>& strokes) override;

    // billiards-sim beside the running program (both are built into the same folder); empty if absent.
    static std::filesystem::path Beside(const std::filesystem::path& exe);

private:
    struct Worker {
        pid_t pid = -1;
        std::FILE* in = nullptr;
        std::FILE* out = nullptr;
    };
    std::vector<Worker> m_workers;
};

class TableJudge : public StrokeJudge {
public:
    explicit TableJudge(TableSim& sim) : m_sim(sim) {}
    std::vector<StrokeOutcome> Judge(const BotTable& table, const std::vector<BotStroke>& strokes) override;

private:
    TableSim& m_sim;
};

// The line a worker plays, and the outcome from its answer.
nlohmann::json StrokeLine(const BotTable& table, const BotStroke& s);
StrokeOutcome OutcomeFromAnswer(const nlohmann::json& answer);
// The stroke on TableSim.
ShotSpec SpecOf(const BotTable& table, const BotStroke& s);
