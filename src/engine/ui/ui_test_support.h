// A headless application with an 800 x 600 screen, an overlay canvas and Input wired into the frame,
// for tests that press, drag and type.
#pragma once

#include "engine/core/test_support.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(800, 600);
        m_inputHook = app.onInput.Subscribe([] { Input::BeginFrame(); });
        SceneManager::Register("UiTest", [](Scene&) {});
        SceneManager::LoadScene("UiTest");
        app.RunFrames(1);
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        app.onInput.Unsubscribe(m_inputHook);
        EngineTest::TearDown();
        Input::Reset();
    }

    // An element under `parent` (the canvas when null) at a centre-anchored position and size.
    RectTransform* Element(const char* name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        return RectTransform::Create(name, parent ? parent : &canvasObject->transform(), pos, size);
    }
    Image* ImageAt(const char* name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        return Element(name, pos, size, parent)->gameObject().AddComponent<Image>();
    }

    // Pointer gestures through Input, one frame per step. Positions are screen pixels.
    void Press(Vector2 p) {
        Input::InjectPointerDown(p);
        app.RunFrames(1);
    }
    void MoveTo(Vector2 p) {
        Input::InjectPointerMove(p);
        app.RunFrames(1);
    }
    void Release(Vector2 p) {
        Input::InjectPointerUp(p);
        app.RunFrames(1);
    }
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        Press(from);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / steps));
        Release(to);
    }

    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

private:
    Subscription m_inputHook = 0;
};

}  // namespace engine
