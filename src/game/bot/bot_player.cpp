#include "game/bot/bot_player.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "engine/core/time.h"
#include "game/bot/sim_workers.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"
#include "game/physics/cue_data_info.h"

namespace {

constexpr float kDeg = 3.14159265f / 180;

// The cue's yaw for an aim on the table (0 = +x, 90 = +z): the rig's forward axis points back along
// the cue.
float YawFor(float aimDeg) {
    const float a = aimDeg * kDeg;
    return std::atan2(-std::cos(a), -std::sin(a)) / kDeg;
}

float Ease(float t) {
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return t * t * (3 - 2 * t);
}

}  // namespace

BotPlayer::BotPlayer(engine::Application& app, std::filesystem::path simulator, int workers)
    : m_app(app), m_simulator(std::move(simulator)), m_workerCount(workers) {
    m_sub = m_app.onFrameEnd.Subscribe([this] { Frame(); });
}

BotPlayer::~BotPlayer() {
    m_app.onFrameEnd.Unsubscribe(m_sub);
    if (m_search.valid()) m_search.wait();  // the search holds the workers
}

bool BotPlayer::MyTurn(const GameManager& gm) const {
    const GameModeData& mode = global::gameMode;
    return mode.iBotLevel > 0 && mode.iMenu == MenuMode::Practice && mode.iType == GameType::DoubleMode &&
           !gm.m_bGameOver && gm.m_iTurnIndex == kSeat && gm.IsEnableCue() && gm.m_iTurnsStarted > 0;
}

void BotPlayer::Frame() {
    const auto start = std::chrono::steady_clock::now();
    if (GameManager* gm = GameManager::Instance) Step(*gm);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > m_longestMs) m_longestMs = ms;
}

void BotPlayer::Step(GameManager& gm) {
    if (&gm != m_gm) {  // a new table: whatever was under way belonged to the last one
        m_gm = &gm;
        m_phase = Phase::Idle;
        m_turn = -1;
    }
    const bool mine = MyTurn(gm);
    // The computer's turn is its own: the player's cue, power and gauges wait for theirs.
    if (CueController* cue = CueController::Instance) cue->m_bComputerAims = mine;
    if (mine) gm.Controls().SetInputReady(false);
    if (m_phase != Phase::Idle && (!mine || gm.m_iTurnsStarted != m_turn)) m_phase = Phase::Idle;
    // A search the turn no longer wants finishes on its own; the next waits for it.
    const bool searching =
        m_search.valid() && m_search.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    switch (m_phase) {
        case Phase::Idle:
            if (mine && gm.m_iTurnsStarted != m_turn && !searching) {
                if (m_search.valid()) m_search.get();  // a stale answer
                StartSearch(gm);
            }
            break;
        case Phase::Thinking: {
            if (searching) break;
            try {
                const BotChoice c = m_search.get();
                m_stroke =
                    WithNoise(c.stroke, m_level, static_cast<std::uint64_t>(gm.m_iTurnsStarted) * 7919u);
                spdlog::info(
                    "bot: level {} judged {} strokes, plays aim {:.2f} power {:.2f} spin {:.2f},{:.2f} ({})",
                    m_level, c.judged, m_stroke.aimDeg, m_stroke.power, m_stroke.spin.x, m_stroke.spin.y,
                    c.scores ? "a scoring stroke" : "no scoring stroke found");
            } catch (const std::exception& e) {
                // No simulator: a plain stroke at the nearest ball rather than a seat that never plays.
                spdlog::warn("bot: the search failed ({}); playing a plain stroke", e.what());
                m_workers.reset();
            }
            if (CueController* cue = CueController::Instance) m_fromAngle = cue->CurrentAngle;
            m_toAngle = YawFor(m_stroke.aimDeg);
            float turn = std::fmod(m_toAngle - m_fromAngle, 360.0f);
            if (turn > 180) turn -= 360;
            if (turn < -180) turn += 360;
            m_toAngle = m_fromAngle + turn;
            m_clock = 0;
            m_phase = Phase::Turning;
            break;
        }
        case Phase::Turning:
        case Phase::Drawing:
            m_clock += engine::Time::deltaTime();
            Aim(gm, m_clock);
            break;
    }
}

void BotPlayer::StartSearch(GameManager& gm) {
    BotTable table;
    table.fourBall = gm.BallsInPlay() == 4;
    for (int i = 0; i < gm.BallsInPlay(); ++i)
        if (BallBody* b = gm.Ball(i)) table.balls.push_back({b->Position().x, b->Position().z});
    if (static_cast<int>(table.balls.size()) <= kSeat) return;
    // The simulator's stroke is always ball 0's: the seats' balls change places.
    std::swap(table.balls[0], table.balls[kSeat]);
    m_level = global::gameMode.iBotLevel;
    m_turn = gm.m_iTurnsStarted;
    m_phase = Phase::Thinking;
    ++m_searches;
    // A plain stroke in case the search fails: at the nearest object ball, medium power.
    const engine::Vector2 to = table.balls[1] - table.balls[0];
    m_stroke = BotStroke{.aimDeg = std::atan2(to.y, to.x) / kDeg, .power = 0.5f};
    const std::uint64_t seed = static_cast<std::uint64_t>(m_turn) * 104729u + 17u;
    std::shared_ptr<SimWorkers>& workers = m_workers;
    const std::filesystem::path sim = m_simulator;
    const int count = m_workerCount, level = m_level;
    m_search = std::async(std::launch::async, [&workers, sim, count, table, level, seed] {
        if (!workers) workers = std::make_shared<SimWorkers>(sim, count);
        return ChooseStroke(*workers, table, level, seed);
    });
}

void BotPlayer::Aim(GameManager& gm, float t) {
    CueController* cue = CueController::Instance;
    if (!cue) return;
    // The search played the standard cue; the seat's own cue reaches the same stroke with its own gauge.
    const CueData& row = CueDataInfo::cues[0];
    const float power =
        std::fmin(1.0f, (row.iPower + 4) * m_stroke.power / std::fmax(cue->m_fCueForce, 0.1f));
    const float spinScale = row.iSpin * 0.016f / std::fmax(cue->m_fCueSpin, 0.001f);

    const float turn = Ease(t / kTurnSeconds);
    cue->CurrentAngle = m_fromAngle + (m_toAngle - m_fromAngle) * turn;
    cue->SensitiveMove(0);
    cue->SetCueSpin(m_stroke.spin.x * spinScale * turn, m_stroke.spin.y * spinScale * turn);
    cue->ChangeAngle(m_stroke.elevationDeg * turn);
    const float drawFrom = kTurnSeconds + kSettleSeconds;
    if (t < drawFrom) return;
    m_phase = Phase::Drawing;
    const float draw = Ease((t - drawFrom) / kDrawSeconds);
    cue->CueMove(power * draw);
    if (t < drawFrom + kDrawSeconds) return;
    cue->Shot();
    ++m_strokes;
    m_phase = Phase::Idle;
    (void)gm;
}
