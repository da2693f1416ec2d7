// A UI test with a silent audio device that logs what plays, the shipped sounds and the sound service:
// the fixture of the screens' and gauges' frame-by-frame tests.
#pragma once

#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/core/resources.h"
#include "engine/ui/ui_test_support.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/my_action.h"

class SoundUiTest : public engine::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto d = std::make_unique<engine::SilentAudioDevice>();
        device = d.get();
        engine::AudioDevice::Install(std::move(d));
        engine::Resources::SetRoot(engine::Resources::SourceRoot());
        engine::GameObject::Create("GlobalSound")->AddComponent<GlobalSound>();
    }
    void TearDown() override {
        MyAction::OnlyClear();
        UiTest::TearDown();
        engine::Resources::ClearCache();
        engine::AudioDevice::Shutdown();
        engine::Resources::SetRoot({});
    }
    engine::SilentAudioDevice* device = nullptr;
};
