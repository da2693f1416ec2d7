/*
 * Turns comma-separated text into a checked stroke and plays it on the table without any pointer
 * input. ParseStroke refuses bad text with a message, and PlayStroke works out the impulse and
 * hands it to the game manager and the cue ball. StrokeQueue listens to the end of each frame and
 * plays its list in order, one stroke per spell of readiness. It keeps a reference to the
 * application, which must outlive it.
 */
#include "game/scenes/scripted_stroke.h"

#include <cmath>
#include <sstream>

#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"
#include "game/physics/cue_data_info.h"
#include "game/physics/stroke.h"

std::optional<StrokeSpec> ParseStroke(const std::string& text, std::string& error) {
    std::vector<float> v;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        try {
            std::size_t used = 0;
            v.push_back(std::stof(part, &used));
            // stof stops at the first character it cannot use: "0.6x" gives 0.6 with 3 of 4
            // characters used. The throw sends that case to the same message as plain nonsense.
            if (used != part.size()) throw std::invalid_argument(part);
        } catch (const std::exception&) {
            error = "--stroke: \"" + part + "\" is not a number";
            return std::nullopt;
        }
    }
    if (v.size() != 2 && v.size() != 3 && v.size() != 6) {
        error = "--stroke takes aim,power or aim,power,elevation or aim,power,elevation,spinX,spinY,push";
        return std::nullopt;
    }
    StrokeSpec s{.aimDeg = v[0], .power = v[1]};
    if (v.size() >= 3) s.elevationDeg = v[2];
    if (v.size() == 6) {
        s.spin = {v[3], v[4]};
        s.push = static_cast<int>(v[5]);
    }
    // A NaN power, elevation or spin fails its own comparison, so only the aim, which has no
    // range, needs isfinite.
    const bool ok = std::isfinite(s.aimDeg) && s.power > 0 && s.power <= 1 && s.elevationDeg >= 0 &&
                    s.elevationDeg <= 90 && std::fabs(s.spin.x) <= 1 && std::fabs(s.spin.y) <= 1 &&
                    s.push >= 0 && s.push <= 100;
    if (!ok) {
        error = "--stroke: power is above 0 and at most 1, elevation 0..90, spin -1..1, push 0..100";
        return std::nullopt;
    }
    return s;
}

bool PlayStroke(GameManager& gm, const StrokeSpec& s) {
    auto* cue = dynamic_cast<BallCollision*>(gm.Ball(gm.m_iTurnIndex));
    if (!cue) return false;
    // A row outside the catalogue falls back to row 0.
    const CueData& data = CueDataInfo::cues[s.cue >= 0 && s.cue < CueDataInfo::kCount ? s.cue : 0];
    // With iPower 5 and power 0.5 this is (5 + 4) * 0.5 = 4.5.
    const float cueforce = static_cast<float>(data.iPower + 4) * s.power;
    const StrokeImpulse impulse = StrokeFromPose({.ballCentre = cue->Position(),
                                                  .aimDeg = s.aimDeg,
                                                  .elevationDeg = s.elevationDeg,
                                                  .spin = s.spin,
                                                  .cueSpin = data.iSpin * 0.016f},
                                                 cueforce);
    // Taken before the shot, while the balls still stand where the stroke found them.
    for (int i = 0; i < gm.BallsInPlay(); ++i)
        if (BallBody* b = gm.Ball(i)) gm.prePosition[static_cast<size_t>(i)] = b->Position();
    if (CueController* c = CueController::Instance) c->HideAllLines();
    cue->Halt();
    gm.OnShoot(cueforce);
    cue->PushShot(s.push);
    cue->Shot(impulse.force, impulse.point, cueforce);
    return true;
}

StrokeQueue::StrokeQueue(engine::Application& app, std::vector<StrokeSpec> strokes)
    : m_app(app), m_strokes(std::move(strokes)) {
    // An empty list never subscribes, and m_sub stays 0, which the destructor takes as nothing to
    // undo.
    if (!m_strokes.empty()) m_sub = m_app.onFrameEnd.Subscribe([this] { Frame(); });
}

StrokeQueue::~StrokeQueue() {
    if (m_sub) m_app.onFrameEnd.Unsubscribe(m_sub);
}

// Half a second after the cue is ready, as a player would take.
void StrokeQueue::Frame() {
    GameManager* gm = GameManager::Instance;
    const bool ready = gm && gm->m_iTurnsStarted > 0 && gm->IsEnableCue() && !gm->m_bGameOver;
    // One frame that is not ready starts the count again, so the 30 frames must be consecutive.
    m_readyFrames = ready ? m_readyFrames + 1 : 0;
    if (Done() || m_readyFrames < 30) return;
    m_readyFrames = 0;
    // A stroke that could not be played is not counted; the same one is tried again after another
    // 30 ready frames.
    if (PlayStroke(*gm, m_strokes[static_cast<size_t>(m_played)])) ++m_played;
}
