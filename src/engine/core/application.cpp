/*
 * Drives the engine one whole frame at a time. RunFrames, RunSeconds and RunUntil all go through
 * Frame and look at m_quit only between frames, so a frame that has begun runs to its end even
 * after Quit.
 */
#include "engine/core/application.h"

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

Application::Application() {
    s_current = this;
    Time::Reset();
}

Application::~Application() {
    // Scenes go before the scheduler is cleared, because component destructors still call
    // RoutineScheduler::StopAll.
    SceneManager::Reset();
    RoutineScheduler::Clear();
    Time::Reset();
    if (s_current == this) s_current = nullptr;
}

void Application::Frame(float realDelta) {
    Time::BeginFrame(realDelta);
    onInput.Invoke();
    // Each phase takes the scenes loaded when it begins.
    std::vector<Scene*>& scenes = m_scenes;
    SceneManager::LoadedScenes(scenes, m_scenesVersion);
    for (Scene* s : scenes) s->RunPendingStarts();
    // Scenes load and unload only at the end of a frame, so one list serves every fixed step.
    SceneManager::LoadedScenes(scenes, m_scenesVersion);
    while (Time::NextFixedStep()) {
        for (Scene* s : scenes) s->FixedUpdate();
        onFixedStep.Invoke();
    }
    Time::EndFixedSteps();
    SceneManager::LoadedScenes(scenes, m_scenesVersion);
    // Input hooks, fixed steps and their hooks may have added components since the first pass;
    // this one gives them Start before their first Update.
    for (Scene* s : scenes) s->RunPendingStarts();
    SceneManager::LoadedScenes(scenes, m_scenesVersion);
    for (Scene* s : scenes) s->Update();
    RoutineScheduler::Tick();
    SceneManager::LoadedScenes(scenes, m_scenesVersion);
    for (Scene* s : scenes) s->LateUpdate();
    onRender.Invoke();
    RoutineScheduler::TickEndOfFrame();
    ProcessPendingDestroys();
    SceneManager::ProcessPending();
    onFrameEnd.Invoke();
}

void Application::RunFrames(int count, float frameTime) {
    for (int i = 0; i < count && !m_quit; ++i) Frame(frameTime);
}

void Application::RunSeconds(float seconds, float frameTime) {
    // Rounds to the nearest whole frame: 0.1 s in steps of 0.03 s is 3.33, plus 0.5 is 3.83, cut
    // to 3 frames.
    int n = static_cast<int>(seconds / frameTime + 0.5f);
    RunFrames(n, frameTime);
}

bool Application::RunUntil(const std::function<bool()>& pred, int maxFrames, float frameTime) {
    for (int i = 0; i < maxFrames && !m_quit; ++i) {
        if (pred()) return true;
        Frame(frameTime);
    }
    // Checks once more, so that a condition met by the last frame, or by the one that called Quit,
    // still counts.
    return pred();
}

}  // namespace engine
