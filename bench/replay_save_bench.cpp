// What keeping a match among the recent replays costs at its end: encoding and packing a long
// match's tape, and writing it out. Counters: strokes, records, file bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/multiplayer/action_codec.h"
#include "game/replay/replay_file.h"

namespace {

// A match of `strokes` strokes, each with `records` running records (every ball moving).
replay_file::Replay LongMatch(int strokes, int records) {
    replay_file::Replay r;
    for (int s = 0; s < strokes; ++s) {
        replay_file::Stroke st;
        st.seat = s % 2;
        st.push = 50;
        for (int k = 0; k < records; ++k) {
            stActionData d;
            const float t = 0.011f * static_cast<float>(k);
            d.fTime = t;
            d.CuePos = {std::sin(t) * 3, 1.1f, std::cos(t) * 3};
            for (int i = 0; i < 4; ++i) {
                const float q = t * static_cast<float>(i + 1 + s);
                d.ballpos[i] = {-5.0f + 3.3f * static_cast<float>(i) + 0.71f * q, 0.7572526f,
                                -1.25f + 0.43f * q};
                d.ballrotation[i] = engine::Quaternion::Euler(q * 40, q * 13, 0);
                d.ball_velocity[i] = {0.71f, 0, 0.43f * static_cast<float>(i + 1)};
            }
            replay_file::AddRecord(st, action_codec::Encode(d));
        }
        r.strokes.push_back(std::move(st));
    }
    return r;
}

void BM_WriteLongMatch(benchmark::State& state) {
    const replay_file::Replay r =
        LongMatch(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    size_t bytes = 0;
    for (auto _ : state) bytes = replay_file::Write(r).size();
    state.counters["strokes"] = static_cast<double>(state.range(0));
    state.counters["records"] = static_cast<double>(state.range(0) * state.range(1));
    state.counters["file bytes"] = static_cast<double>(bytes);
}

void BM_SaveLongMatch(benchmark::State& state) {
    const replay_file::Replay r =
        LongMatch(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("replay-bench-" + std::to_string(::getpid()) + ".replay"))
            .string();
    std::string error;
    for (auto _ : state)
        if (!replay_file::Save(path, r, error)) state.SkipWithError(error.c_str());
    std::filesystem::remove(path);
}

}  // namespace

// A short match, and a long one: 60 strokes of about 8 s of running balls at 91 records a second.
BENCHMARK(BM_WriteLongMatch)->Args({10, 400})->Args({60, 730})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLongMatch)->Args({60, 730})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
