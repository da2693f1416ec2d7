// A silent audio device that logs what plays, the shipped sounds, and default settings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/resources.h"
#include "engine/core/test_support.h"
#include "game/player/game_setting.h"

class SoundTest : public engine::EngineTest {
protected:
    void SetUp() override {
        auto d = std::make_unique<engine::SilentAudioDevice>();
        m_device = d.get();
        engine::AudioDevice::Install(std::move(d));
        engine::Resources::SetRoot(engine::Resources::SourceRoot());
        GameSetting::current = GameSetting{};
    }
    void TearDown() override {
        engine::EngineTest::TearDown();
        engine::Resources::ClearCache();
        engine::AudioDevice::Shutdown();
        engine::Resources::SetRoot({});
        GameSetting::current = GameSetting{};
    }
    // The clips played since the last call, by asset path.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& p : m_device->plays()) out.push_back(p.clip);
        m_device->ClearLog();
        return out;
    }
    engine::SilentAudioDevice* m_device = nullptr;
};
