/*
 * Loads a replay file and either lists its strokes or plays each one again and compares where the
 * balls come to rest. For a check, the stroke's shoot record gives the starting positions and its
 * last record the expected ones. The impulse comes from the stored input or, failing that, from
 * FromPose, and goes with the layout into a ShotSpec for the table simulation. The counts of
 * agreeing and differing strokes then make the summary and the exit code.
 */
#include "sim_replay.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/core/game_mode.h"
#include "game/multiplayer/action_data.h"
#include "game/physics/stroke.h"
#include "game/replay/replay_file.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// The pointer leads into the stroke's own records, so it holds only while they stay unchanged.
// Null means that no record has this action.
const stActionData* FirstOf(const replay_file::Stroke& s, int16_t action) {
    for (const stActionData& r : s.records)
        if (r.iAction == action) return &r;
    return nullptr;
}

// Without the device's own input (a watched stroke), the cue rig's pose in the stroke record gives it:
// the stick along the rig's forward axis, struck where the spin marker sits.
replay_file::ShotInput FromPose(const stActionData& r, Vector3 ball) {
    // Normalised so that the product only turns vectors: a stored quaternion that is slightly off
    // unit length would otherwise stretch the direction and the spin offset.
    const Quaternion rig = r.Cue_rotation.Normalized() * r.Cue_angle.Normalized();
    // The spin marker is given in the rig's frame, so it is turned into the table's frame before
    // the cue's position is added. Subtracting the ball's centre then leaves the offset the shot
    // needs.
    const Vector3 point = r.CuePos + rig * r.Cue_spin;
    return {StrokeForce(rig * Vector3::forward(), r.CueForce), point - ball, r.CueForce};
}

}  // namespace

int RunReplayCheck(TableSim& sim, const ReplayCheckOptions& o) {
    replay_file::Loaded l = replay_file::Load(o.file);
    if (!l.replay) {
        std::fprintf(stderr, "billiards-sim: %s\n", l.error.c_str());
        return 2;
    }
    const replay_file::Replay& rep = *l.replay;
    const replay_file::Header& h = rep.header;
    std::printf("%s: %s, %s vs %s, %zu strokes, final score %d:%d%s\n", o.file.c_str(),
                h.mode == GameMode::FourBall ? "four-ball" : "three-ball", h.players[0].c_str(),
                h.players[1].c_str(), rep.strokes.size(), h.finalScore[0], h.finalScore[1],
                h.recorderSeat >= 0 ? (", recorded by seat " + std::to_string(h.recorderSeat)).c_str() : "");
    if (!o.verify) {
        for (size_t i = 0; i < rep.strokes.size(); ++i) {
            const replay_file::Stroke& s = rep.strokes[i];
            std::string rest;
            char buf[64];
            for (int b = 0; b < h.ballCount; ++b) {
                const Vector3 p = s.records.back().ballpos[static_cast<size_t>(b)];
                std::snprintf(buf, sizeof buf, "%s%.5f,%.5f", b ? ";" : "", static_cast<double>(p.x),
                              static_cast<double>(p.z));
                rest += buf;
            }
            std::printf("stroke %zu: seat %d, %zu records, %s, rests at %s\n", i + 1, s.seat,
                        s.records.size(), s.input ? "played here" : "watched", rest.c_str());
        }
        return 0;
    }

    int agree = 0, differ = 0, skipped = 0;
    float worst = 0;
    for (size_t i = 0; i < rep.strokes.size(); ++i) {
        const replay_file::Stroke& s = rep.strokes[i];
        const stActionData* first = FirstOf(s, action_code::kShoot);
        const stActionData& last = s.records.back();
        const int n = static_cast<int>(i + 1);
        // Without both ends there is nothing to start from or to compare with. Skipped strokes are
        // counted apart and do not affect the exit code.
        if (!first || !last.bCompleted) {
            std::printf("stroke %d: skipped (its stroke or end record is missing)\n", n);
            ++skipped;
            continue;
        }
        // A negative number means that no skill was used.
        if (s.skill >= 0) {
            std::printf("stroke %d: skipped (skill %d changes the table)\n", n, s.skill);
            ++skipped;
            continue;
        }
        ShotSpec spec;
        // The layout is chosen by the number of balls, and the recorded positions are then handed
        // over as x and z, without the height.
        spec.layout = h.ballCount == 4 ? "practice4" : "practice3";
        for (int b = 0; b < h.ballCount; ++b) {
            const Vector3 p = first->ballpos[static_cast<size_t>(b)];
            spec.balls.push_back({p.x, p.z});
        }
        spec.cueBall = s.seat;
        const Vector3 ball = first->ballpos[static_cast<size_t>(s.seat)];
        const replay_file::ShotInput in = s.input ? *s.input : FromPose(*first, ball);
        spec.impulse = in.force;
        spec.impulseOffset = in.offset;
        spec.impulseCueforce = in.cueforce;
        // A negative push means the stroke holds none, and 50 takes its place.
        spec.push = s.push >= 0 ? s.push : 50;
        spec.measure = false;
        const ShotResult r = sim.Play(spec);

        float err = 0;
        // Stays -1 when every ball rests exactly where the file says.
        int far = -1;
        for (int b = 0; b < h.ballCount; ++b) {
            const Vector3 want = last.ballpos[static_cast<size_t>(b)],
                          got = r.finalPosition[static_cast<size_t>(b)];
            // Only the distance on the table plane counts, not the height. Being off by 0.003 in x
            // and 0.004 in z gives 0.005, which is within the default tolerance of 0.01.
            const float d = Vector2(got.x - want.x, got.z - want.z).Magnitude();
            if (d > err) err = d, far = b;
        }
        worst = std::max(worst, err);
        // A run that ended before the balls settled counts as differing even if they are close
        // enough, because its positions are not resting places.
        const bool ok = err <= o.tolerance && r.settled;
        ok ? ++agree : ++differ;
        // Quiet hides only the strokes that agree.
        if (!o.quiet || !ok)
            std::printf("stroke %d (seat %d, push %d%s): %s, farthest ball %d off by %.5f\n", n, s.seat,
                        spec.push, s.input ? "" : ", from the cue's pose", ok ? "agrees" : "DIFFERS", far,
                        err);
    }
    std::printf("%d strokes agree, %d differ, %d skipped; largest difference %.5f (tolerance %.4f)\n", agree,
                differ, skipped, worst, o.tolerance);
    return differ == 0 ? 0 : 1;
}
