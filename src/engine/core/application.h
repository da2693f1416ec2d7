// The frame loop. One Application exists while the game (or a test) runs.
//
//   Application app;                 // headless
//   SceneManager::Register("Game", BuildGame);
//   SceneManager::LoadScene("Game");
//   app.RunFrames(60);               // one second at 60 frames per second
//
// Frame order: input hooks, pending Starts, fixed steps (FixedUpdate, then fixed hooks), Update, routines,
// LateUpdate, render hooks, end-of-frame routines, destroys and scene loads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class Scene;

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current() { return s_current; }

    // Runs one frame of the given real duration in seconds.
    void Frame(float realDelta);
    void RunFrames(int count, float frameTime = 1.0f / 60.0f);
    void RunSeconds(float seconds, float frameTime = 1.0f / 60.0f);
    // Runs frames until pred holds or maxFrames have passed; returns whether it held.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 100000, float frameTime = 1.0f / 60.0f);

    Event<> onInput;      // start of the frame: poll devices, network, HTTP completions
    Event<> onFixedStep;  // after each fixed step's FixedUpdate
    Event<> onRender;     // after LateUpdate
    Event<> onFrameEnd;   // after everything else in the frame

    int targetFrameRate = -1;
    void Quit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

private:
    static inline Application* s_current = nullptr;
    bool m_quit = false;
    std::vector<Scene*> m_scenes;  // each phase's scenes, refilled only when they changed
    uint64_t m_scenesVersion = ~uint64_t(0);
};

}  // namespace engine
