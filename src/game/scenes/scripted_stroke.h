// Strokes given as text ("aim,power[,elevation,spinX,spinY,push]", degrees and 0..1 of full power, as
// billiards-sim takes them), played on the table one after another whenever the cue is ready: how the
// game reaches a stage's result screens from the command line and in the screenshot runs.
//
//   std::vector<StrokeSpec> s = ParseStrokes({"159,0.6"}, error);
//   StrokeQueue queue(app, s);   // plays them as the turns come
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/math.h"

class GameManager;

struct StrokeSpec {
    float aimDeg = 0;
    float power = 1;
    float elevationDeg = 0;
    engine::Vector2 spin{};
    int push = 50;
    int cue = 0;  // catalogue row
};

std::optional<StrokeSpec> ParseStroke(const std::string& text, std::string& error);
// Plays one stroke with the cue of its catalogue row (0, the standard cue, unless given) as the cue's
// own shot would: false when there is no cue ball.
bool PlayStroke(GameManager& gm, const StrokeSpec& s);

class StrokeQueue {
public:
    StrokeQueue(engine::Application& app, std::vector<StrokeSpec> strokes);
    ~StrokeQueue();
    int Played() const { return m_played; }
    bool Done() const { return m_played >= static_cast<int>(m_strokes.size()); }

private:
    void Frame();
    engine::Application& m_app;
    std::vector<StrokeSpec> m_strokes;
    engine::Subscription m_sub = 0;
    int m_played = 0;
    int m_readyFrames = 0;
};
