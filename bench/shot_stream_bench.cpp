// Cost and size of the shot stream: encode + compress and inflate + decode of one record, and the
// bytes a shooter sends per record and per second while aiming (only the cue moves) and while the
// balls run (every member changes every record). Counters: bytes/record, records/s, bytes/s.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/multiplayer/action_codec.h"
#include "game/multiplayer/multi_action_data.h"

namespace {

// A record of the state at time t: the cue swings while aiming; the balls roll too once running.
stActionData At(float t, bool running) {
    stActionData d;
    d.fTime = t;
    d.CuePos = {std::sin(t) * 3, 1.1f, std::cos(t) * 3};
    d.Cue_rotation = engine::Quaternion::Euler(4, t * 57.3f, 0);
    d.Cue_angle = engine::Quaternion::Euler(3.5f, 0, 0);
    d.Cue_spin = {0.013f, -0.021f, 0};
    d.Cue_Sldier = {0, 0, -0.8f - 0.1f * std::sin(t * 3)};
    for (int i = 0; i < 4; ++i) {
        float k = running ? t * float(i + 1) : 0;
        d.ballpos[i] = {-5.0f + 3.3f * float(i) + 0.71f * k, 0.7572526f, -1.25f + 0.43f * k};
        d.ballrotation[i] = engine::Quaternion::Euler(k * 40, k * 13, 0);
        d.ball_tr_ro[i] = {std::fmod(k * 40, 360.0f), std::fmod(k * 13, 360.0f), 0};
        d.ball_velocity[i] =
            running ? engine::Vector3{0.71f * float(i + 1), 0, 0.43f * float(i + 1)} : engine::Vector3{};
    }
    return d;
}

void Sizes(benchmark::State& state, bool running) {
    double bytes = 0;
    int n = 0;
    for (auto _ : state) {
        auto wire = action_codec::Encode(At(0.011f * float(n % 1000), running));
        bytes += double(wire.size());
        ++n;
        benchmark::DoNotOptimize(wire.data());
    }
    double perRecord = bytes / n;
    double perSecond = 1.0 / (MultiActionData::kTickSteps * MultiActionData::kBaseStep);
    state.counters["bytes/record"] = perRecord;
    state.counters["records/s"] = perSecond;
    state.counters["bytes/s"] = perRecord * perSecond;
    state.counters["raw bytes"] = double(action_codec::Serialise(At(0, running)).size());
}

void BM_EncodeAiming(benchmark::State& s) {
    Sizes(s, false);
}
void BM_EncodeRunning(benchmark::State& s) {
    Sizes(s, true);
}

void BM_Decode(benchmark::State& state) {
    auto wire = action_codec::Encode(At(1.234f, true));
    for (auto _ : state) {
        auto d = action_codec::Decode(wire);
        benchmark::DoNotOptimize(d.data);
    }
}

}  // namespace

BENCHMARK(BM_EncodeAiming);
BENCHMARK(BM_EncodeRunning);
BENCHMARK(BM_Decode);
BENCHMARK_MAIN();
