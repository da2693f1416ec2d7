/*
 * Checks that a buzz reaches the motor as a run time only while a started Vibration exists and the
 * setting allows it. The fixture is its own motor and records the durations, so the test reads one
 * list.
 */
#include "game/sound/vibration.h"

#include "engine/core/test_support.h"
#include "game/player/game_setting.h"

using engine::GameObject;

namespace {
class VibrationTest : public engine::EngineTest, public VibrationMotor {
protected:
    void SetUp() override { GameSetting::current = GameSetting{}; }
    void TearDown() override {
        engine::EngineTest::TearDown();
        GameSetting::current = GameSetting{};
    }
    void Run(int ms) override { m_buzz.push_back(ms); }
    std::vector<int> m_buzz;
};
}  // namespace

TEST_F(VibrationTest, InstalledOnStartAndHonoursTheSetting) {
    GameObject* go = GameObject::Create("Vibration");
    go->AddComponent<Vibration>()->m_motor = this;
    // No frame has run yet, so Start has not installed the component and Buzz returns early.
    Vibration::Buzz(1);
    EXPECT_TRUE(m_buzz.empty()) << "it acts once it has started";
    app.RunFrames(1);

    for (int kind : {0, 1, 2, 3, -1}) Vibration::Buzz(kind);
    EXPECT_EQ(m_buzz, (std::vector<int>{15, 35, 70}))
        << "stronger strokes buzz longer; unknown kinds not at all";

    m_buzz.clear();
    GameSetting::current.bVivration = false;
    Vibration::Buzz(2);
    EXPECT_TRUE(m_buzz.empty());

    // A desktop has no motor: the request is taken and nothing happens.
    GameSetting::current.bVivration = true;
    go->GetComponent<Vibration>()->m_motor = nullptr;
    Vibration::Buzz(2);

    go->GetComponent<Vibration>()->m_motor = this;
    // Destroying the component clears the installed pointer, so the Buzz below returns before it
    // reaches the motor.
    engine::DestroyImmediate(go);
    Vibration::Buzz(2);
    EXPECT_TRUE(m_buzz.empty()) << "nothing once it is gone";
}
