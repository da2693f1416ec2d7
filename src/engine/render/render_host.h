// The window side of a running game: owns the window, the OpenGL device and the render system, hooks
// itself into the application's frame (SDL events into Input at the start, drawing at the end) and
// keeps the frame time figures.
//
//   Application app;
//   auto host = RenderHost::Create(app, {});            // null with a message when there is no display
//   SceneManager::LoadScene("Game");
//   while (host->PumpEvents()) app.Frame(host->FrameDelta());
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/render/gl/gl_render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace engine {

struct RenderHostOptions {
    WindowOptions window;
    bool showFrameTime = false;  // --fps: frame time in the title bar and once a second on stderr
    int msaaSamples = 4;         // $BILLIARDS_MSAA overrides (1 = off)

    // A hidden window of a fixed size drawn as fast as it can: screenshots and tools.
    static RenderHostOptions Offscreen(int width, int height) {
        RenderHostOptions o;
        o.window.width = width;
        o.window.height = height;
        o.window.hidden = true;
        o.window.vsync = false;
        o.window.resizable = false;
        return o;
    }
};

class RenderHost {
public:
    static std::unique_ptr<RenderHost> Create(Application& app, const RenderHostOptions& options,
                                              std::string* error = nullptr);
    ~RenderHost();

    // Reads SDL's events into Input; false once the window was closed.
    bool PumpEvents();
    // Real seconds since the previous call (clamped to a tenth of a second), for Application::Frame.
    // Waits first when the application's targetFrameRate asks for fewer frames than vsync gives.
    float FrameDelta();
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

    int width() const { return m_width; }
    int height() const { return m_height; }
    RenderSystem& renderSystem() { return *m_system; }
    Window& window() { return *m_window; }
    // Mean wall-clock milliseconds to build, draw and show a frame (the device finished), leaving out the
    // first frame, which uploads the textures.
    double MeanRenderMs() const {
        return m_renderedFrames > 1 ? (m_renderMsTotal - m_firstFrameMs) / (m_renderedFrames - 1)
                                    : m_firstFrameMs;
    }
    double FirstFrameMs() const { return m_firstFrameMs; }
    int RenderedFrames() const { return m_renderedFrames; }

private:
    RenderHost() = default;
    void RenderNow();
    void AddFrameTimeView(FrameData& frame);

    Application* m_app = nullptr;
    RenderHostOptions m_options;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<GlRenderDevice> m_device;
    std::unique_ptr<RenderSystem> m_system;
    Subscription m_inputHook = 0, m_renderHook = 0;
    std::string m_readout;
    int m_width = 0, m_height = 0;
    bool m_closed = false;
    std::chrono::steady_clock::time_point m_lastFrame{};
    double m_renderMsTotal = 0, m_firstFrameMs = 0;
    int m_renderedFrames = 0;
    double m_secondMs = 0;
    int m_secondFrames = 0;
    std::chrono::steady_clock::time_point m_secondStart{};
};

// Renders `frames` frames into a hidden width x height window, writes the last one to `path` as PNG and
// prints the mean frame time. Shows `scene` when given (a registered scene name), else whatever scene is
// loaded; with neither there is nothing to draw, which is an error. Returns 0 on success, 1 with a message on
// stderr otherwise.
// With `showFrameTime` the picture carries the frame time readout of --fps.
// For `billiards --screenshot FILE.png --frames N`.
int RunScreenshot(const std::string& path, int frames, int width = 1600, int height = 720,
                  const std::string& scene = "", bool showFrameTime = false);

}  // namespace engine
