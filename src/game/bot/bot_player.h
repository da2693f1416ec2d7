// The computer's seat in double practice. On its turn it takes the balls as they lie, searches for a
// stroke in the background (the frame only looks whether the answer is in), then plays it with the cue
// as a player would: turns the cue onto the aim, sets the strike point and elevation, draws the power
// and strokes.
//
//   BotPlayer bot(app, SimWorkers::Beside(exe));   // plays whenever global::gameMode asks for it
#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

#include "engine/core/application.h"
#include "game/bot/bot_search.h"

class GameManager;
class SimWorkers;

class BotPlayer {
public:
    static constexpr int kSeat = 1;
    static constexpr float kTurnSeconds = 1.0f;    // the cue turning onto the aim
    static constexpr float kSettleSeconds = 0.4f;  // a look down the cue
    static constexpr float kDrawSeconds = 0.8f;    // the power drawn

    BotPlayer(engine::Application& app, std::filesystem::path simulator, int workers = 4);
    ~BotPlayer();
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    // The longest time a frame spent in the bot, in milliseconds.
    double LongestFrameMs() const { return m_longestMs; }
    int Strokes() const { return m_strokes; }
    int Searches() const { return m_searches; }
    bool Thinking() const { return m_phase == Phase::Thinking; }

private:
    enum class Phase { Idle, Thinking, Turning, Drawing };
    void Frame();
    void Step(GameManager& gm);
    bool MyTurn(const GameManager& gm) const;
    void StartSearch(GameManager& gm);
    void Aim(GameManager& gm, float t);

    engine::Application& m_app;
    engine::Subscription m_sub = 0;
    std::filesystem::path m_simulator;
    int m_workerCount;
    std::shared_ptr<SimWorkers> m_workers;  // started by the first search, on its thread
    std::future<BotChoice> m_search;
    Phase m_phase = Phase::Idle;
    const GameManager* m_gm = nullptr;
    int m_turn = -1;  // the turn start the bot is playing or has played
    int m_level = 3;
    BotStroke m_stroke;
    float m_fromAngle = 0, m_toAngle = 0, m_clock = 0;
    double m_longestMs = 0;
    int m_strokes = 0, m_searches = 0;
};
