// The stroke is played on the real table first, sampled every 11 physics steps (the recorder's tick),
// then fed to the recorder in game time: the stroke, the spark, each contact at its moment, a state
// record per tick and the end record with the referee's turn decision.
#include "sim_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "game/core/table_geometry.h"
#include "game/multiplayer/multi_action_data.h"

namespace {

// Stands in for the live game while the recorder runs. Its clock and balls come from t and sample,
// which RecordStroke moves forward, and what the recorder sends piles up in sent in order. The
// other calls do nothing.
struct TraceHost : ShotHost {
    float t = 0;
    // Borrowed pointer into the ShotResult's trace, so that result must outlive its use here.
    const TraceSample* sample = nullptr;
    std::vector<std::vector<uint8_t>> sent;

    float Now() override { return t; }
    bool Connected() override { return true; }
    bool GameOver() override { return false; }
    bool OwnsCue() override { return true; }
    CueState ReadCue() override { return {}; }
    void WriteCue(const CueState&) override {}
    BallState ReadBall(int i) override {
        BallState b;
        // With no sample set, or for a ball the trace does not hold, the caller gets a default
        // BallState.
        if (sample && size_t(i) < sample->balls.size()) {
            b.pos = sample->balls[size_t(i)].position;
            b.velocity = sample->balls[size_t(i)].velocity;
        }
        return b;
    }
    void WriteBall(int, const BallState&) override {}
    void SendMoveData(const std::vector<uint8_t>& bytes) override { sent.push_back(bytes); }
    void SendChangeTurn(bool) override {}
    void OnShoot(float) override {}
    void ShowSpark(float) override {}
    void OnClickSkill(int) override {}
    void MultiHitBall(int, int, engine::Vector3) override {}
    void MultiHitCushion(int, int, engine::Vector3) override {}
    void MultiTurnEnd(bool) override {}
    void SetTimeScale(float, float) override {}
};

}  // namespace

int RecordStroke(TableSim& sim, ShotSpec spec, const std::string& outDir) {
    if (outDir.empty()) throw std::invalid_argument("--out: a folder for the records is needed");
    // Seconds to milliseconds. The spec is a by-value copy, so the caller's stays as it was.
    spec.traceMs = MultiActionData::kTickSteps * TableWorld::kStep * 1000;
    ShotResult r = sim.Play(spec);

    TraceHost host;
    MultiActionData mad(host);
    mad.Setup();
    mad.StartSave(true);
    // Set before the first actions, so that a ball read during them shows the start of the trace
    // and not the defaults.
    if (!r.trace.empty()) host.sample = &r.trace.front();
    mad.AddAction(1, spec.power, false);
    mad.AddAction(2, spec.power, false);
    // Runs on across the samples and is not reset, so no contact is fed twice. This relies on the
    // contacts being in time order.
    size_t contact = 0;
    for (const TraceSample& s : r.trace) {
        host.sample = &s;
        // Contacts up to and including the sample's time go out before its state record. With
        // samples at 0.011 and 0.022, a contact at 0.015 is fed in the second pass, with the clock
        // at 0.015 and then at 0.022.
        for (; contact < r.contacts.size() && r.contacts[contact].time <= s.time; ++contact) {
            const ShotContact& c = r.contacts[contact];
            host.t = static_cast<float>(c.time);
            // Ball 10 stands for a cushion, and then the cushion's number is passed on. Any other
            // number is the ball that was met.
            if (c.ball == 10)
                mad.AddActionHitBall(30, 0, 0, c.cushion, c.point, {});
            else
                mad.AddActionHitBall(20, 0, c.ball, 0, c.point, {});
        }
        host.t = static_cast<float>(s.time);
        mad.AddAction(-1, 0, false);
    }
    mad.AddAction(100, 0, r.turnPasses);

    std::filesystem::create_directories(outDir);
    size_t bytes = 0;
    for (size_t i = 0; i < host.sent.size(); ++i) {
        char name[32];
        // Numbered from 1 and padded to four digits, so up to 9999 records sort by name in the
        // order they were sent.
        std::snprintf(name, sizeof name, "%04zu.bin", i + 1);
        std::ofstream out(std::filesystem::path(outDir) / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(host.sent[i].data()), std::streamsize(host.sent[i].size()));
        // A stream that did not open also fails the write, so this one test covers both cases.
        if (!out) throw std::runtime_error("cannot write " + (std::filesystem::path(outDir) / name).string());
        bytes += host.sent[i].size();
    }
    // A result without simulated time counts as one second, which keeps the rate below from
    // dividing by zero.
    double seconds = r.simSeconds > 0 ? r.simSeconds : 1;
    std::printf("%zu records, %zu bytes (%.1f per record), %.0f bytes/s over %.2f s of play; turn %s\n",
                host.sent.size(), bytes, host.sent.empty() ? 0.0 : double(bytes) / double(host.sent.size()),
                double(bytes) / seconds, seconds, r.turnPasses ? "passes" : "stays");
    return 0;
}
