// A headless application with a clean scene world, for tests that step frames.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class EngineTest : public ::testing::Test {
protected:
    void TearDown() override { SceneManager::Reset(); }
    Application app;
};

}  // namespace engine
