#include "game/sound/vibration.h"

#include "engine/core/test_support.h"
#include "game/player/game_setting.h"

using engine::GameObject;

namespace {
class VibrationTest : public engine::EngineTest {
protected:
    void SetUp() override {
        GameSetting::current = GameSetting{};
        Vibration::platformVibrate = [this](int ms) { m_buzz.push_back(ms); };
    }
    void TearDown() override {
        engine::EngineTest::TearDown();
        Vibration::platformVibrate = nullptr;
        GameSetting::current = GameSetting{};
    }
    std::vector<int> m_buzz;
};
}  // namespace

TEST_F(VibrationTest, InstalledOnStartAndHonoursTheSetting) {
    GameObject* go = GameObject::Create("Vibration");
    go->AddComponent<Vibration>();
    EXPECT_FALSE(Vibration::vibrate) << "installed when it starts";
    app.RunFrames(1);
    ASSERT_TRUE(Vibration::vibrate);

    for (int kind : {0, 1, 2, 3, -1}) Vibration::vibrate(kind);
    EXPECT_EQ(m_buzz, (std::vector<int>{15, 35, 70}))
        << "stronger strokes buzz longer; unknown kinds not at all";

    m_buzz.clear();
    GameSetting::current.bVivration = false;
    Vibration::vibrate(2);
    EXPECT_TRUE(m_buzz.empty());

    // A desktop has no motor: the request is taken and nothing happens.
    GameSetting::current.bVivration = true;
    Vibration::platformVibrate = nullptr;
    Vibration::vibrate(2);

    engine::DestroyImmediate(go);
    EXPECT_FALSE(Vibration::vibrate);
}
