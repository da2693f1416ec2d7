// Cost of the table's physics: one step with four balls in play, one with four resting, and a full-power
// four-ball stroke until every ball sleeps (reported as simulated seconds per wall-clock second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

std::unique_ptr<Table> FourBallTable() {
    auto t = std::make_unique<Table>();
    for (auto [x, z] : {std::pair{-5.0f, -1.25f}, {-5.0f, 0.0f}, {5.0f, 0.0f}, {7.5f, 0.0f}}) {
        Body* b = t->AddBall(x, z);
        b->SetDrag(0.35f);
        b->SetAngularDrag(0.5f);
    }
    return t;
}

// A full stroke of the first ball at the red on the far spot, a little off its centre, with some top and
// side spin: the other balls are scattered too.
void Strike(Table& t, float power) {
    Body* cue = t.balls[0];
    Vector3 aim = (t.balls[2]->Position() + Vector3{0, 0, 0.12f} - cue->Position()).Normalized();
    Vector3 side = Vector3::Cross(Vector3::up(), aim);
    Vector3 tip =
        cue->Position() + (-aim * 0.85f + Vector3::up() * 0.35f + side * 0.3f).Normalized() * kBallRadius;
    cue->AddForceAtPosition((aim - Vector3::up() * 0.05f).Normalized() * power, tip, ForceMode::Impulse);
}

bool AllAsleep(const Table& t) {
    for (const Body* b : t.balls)
        if (!b->IsSleeping()) return false;
    return true;
}

// Every ball rolling, sliding and meeting cushions and each other: set going again every two seconds.
void RollAll(Table& t, int round) {
    for (int i = 0; i < 4; ++i) {
        Body* b = t.balls[i];
        float a = 0.7f * (i + 1) + 1.3f * round;
        Vector3 v{std::cos(a) * 12, 0, std::sin(a) * 12};
        b->SetVelocity(v);
        b->SetAngularVelocity({v.z / kBallRadius * 0.5f, 20.0f * (i - 1.5f), -v.x / kBallRadius * 0.5f});
    }
}

void BM_StepFourBallsInPlay(benchmark::State& state) {
    auto t = FourBallTable();
    RollAll(*t, 0);
    int steps = 0, round = 0;
    long awake = 0, solved = 0, n = 0;
    for (auto _ : state) {
        t->world.Step(0.001f);
        awake += t->world.LastStep().awakeBodies;
        solved += t->world.LastStep().solvedContacts;
        ++n;
        if (++steps == 2000) {
            steps = 0;
            RollAll(*t, ++round);
        }
    }
    state.counters["awake"] = static_cast<double>(awake) / n;
    state.counters["contacts"] = static_cast<double>(solved) / n;
}
BENCHMARK(BM_StepFourBallsInPlay);

void BM_StepFourBallsResting(benchmark::State& state) {
    auto t = FourBallTable();
    for (int i = 0; i < 1000; ++i) t->world.Step(0.001f);
    for (auto _ : state) t->world.Step(0.001f);
    state.counters["asleep"] = AllAsleep(*t);
}
BENCHMARK(BM_StepFourBallsResting);

void BM_FullStrokeUntilRest(benchmark::State& state) {
    double simulated = 0;
    long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = FourBallTable();
        t->world.Step(0.001f);
        state.ResumeTiming();
        Strike(*t, 30);
        int n = 0;
        while (!AllAsleep(*t) && n < 60000) {
            t->world.Step(0.001f);
            ++n;
        }
        steps += n;
        simulated += n * 0.001;
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["steps_per_stroke"] = static_cast<double>(steps) / state.iterations();
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullStrokeUntilRest)->Unit(benchmark::kMillisecond);

// The same four rolling balls as scene objects under a table: what the game pays per step, transforms
// kept in step with the bodies.
void BM_SimulateFourBallObjects(benchmark::State& state) {
    Application app;
    PhysicsScene& scene = PhysicsScene::Get();
    scene.Configure(TableSettings());
    GameObject* table = GameObject::Create("table");
    GameObject* cloth = GameObject::Create("cloth", &table->transform());
    cloth->transform().SetPosition({0, kClothY, 0});
    cloth->AddComponent<PlaneCollider>()->SetMaterial({0.2f, 0});
    const float h = 0.5f, y = kClothY + kNoseHeight + h;
    for (Vector3 c :
         {Vector3{0, y, 5 + h}, Vector3{0, y, -5 - h}, Vector3{10 + h, y, 0}, Vector3{-10 - h, y, 0}}) {
        GameObject* cushion = GameObject::Create("cushion", &table->transform());
        cushion->transform().SetPosition(c);
        cushion->AddComponent<BoxCollider>()->SetBox(
            {}, std::fabs(c.x) > 1 ? Vector3{1, 1, 12} : Vector3{22, 1, 1});
    }
    Table shadow;  // only for RollAll's list of bodies
    shadow.balls.clear();
    int k = 0;
    for (auto [x, z] : {std::pair{-5.0f, -1.25f}, {-5.0f, 0.0f}, {5.0f, 0.0f}, {7.5f, 0.0f}}) {
        GameObject* ball = GameObject::Create("ball" + std::to_string(k++), &table->transform());
        ball->transform().SetLocalPosition({x, kBallY, z});
        ball->transform().SetLocalScale({8, 8, 8});
        Body& b = ball->AddComponent<Rigidbody>()->body();
        b.SetDrag(0.35f);
        b.SetAngularDrag(0.5f);
        b.SetMaxAngularVelocity(300);
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->SetRadius(0.02706f);
        sphere->SetMaterial(BallSurface());
        shadow.balls.push_back(&b);
    }
    RollAll(shadow, 0);
    int steps = 0, round = 0;
    for (auto _ : state) {
        scene.Simulate(0.001f);
        if (++steps == 2000) {
            steps = 0;
            RollAll(shadow, ++round);
        }
    }
    DestroyImmediate(table);
}
BENCHMARK(BM_SimulateFourBallObjects);

}  // namespace

BENCHMARK_MAIN();
