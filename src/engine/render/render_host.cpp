/*
 * Opens the window and the OpenGL device, passes SDL events on to input, draws when the
 * application asks for it and measures how long that takes. Create wires a host into an
 * application; from then on each turn of the loop calls PumpEvents and then the application's
 * frame, whose onRender event leads to RenderNow. The drawable size read while pumping events is
 * the one the next frame is drawn at. RunScreenshot drives the same path with a hidden window and
 * a fixed time step, then saves the last picture.
 */
#include "engine/render/render_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/render/font.h"
#include "engine/render/screen.h"
#include "engine/render/text_mesh.h"

namespace engine {

std::unique_ptr<RenderHost> RenderHost::Create(Application& app, const RenderHostOptions& options,
                                               std::string* error) {
    std::unique_ptr<RenderHost> host(new RenderHost());
    host->m_app = &app;
    host->m_options = options;
    host->m_window = Window::Create(options.window, error);
    if (!host->m_window) return nullptr;
    Window* w = host->m_window.get();
    // The callbacks hold a raw window pointer, which stays valid because the host owns the window
    // and destroys the device before it.
    GlRenderDevice::Presenter presenter{[w](int& pw, int& ph) { w->DrawableSize(pw, ph); },
                                        [w] { w->Swap(); }};
    int samples = options.msaaSamples;
    // atoi gives 0 for text that is not a number, and the clamp below turns that into 1 sample; 16
    // becomes 8.
    if (const char* env = std::getenv("BILLIARDS_MSAA")) samples = std::atoi(env);
    host->m_device =
        std::make_unique<GlRenderDevice>(presenter, samples < 1 ? 1 : (samples > 8 ? 8 : samples));
    // The message is copied out before the return destroys the host and, with it, the device that
    // holds the error.
    if (!host->m_device->Ok()) {
        if (error) *error = host->m_device->Error();
        return nullptr;
    }
    host->m_system = std::make_unique<RenderSystem>(*host->m_device);
    w->DrawableSize(host->m_width, host->m_height);
    Screen::SetSize(host->m_width, host->m_height);
    // The hook captures the host's own address, which does not change when the unique_ptr is
    // handed to the caller. The destructor unsubscribes it.
    RenderHost* self = host.get();
    Input::Reset();
    host->m_inputHook = Input::AttachTo(app);
    host->m_renderHook = app.onRender.Subscribe([self] { self->RenderNow(); });
    // Starting both clocks here keeps the first FrameDelta and the first one-second average from
    // measuring from a zero time point.
    host->m_lastFrame = host->m_secondStart = std::chrono::steady_clock::now();
    return host;
}

// Uses the application to unsubscribe, so the application must outlive the host. The render system
// goes first because it was built on a reference to the device.
RenderHost::~RenderHost() {
    if (m_app) {
        m_app->onInput.Unsubscribe(m_inputHook);
        m_app->onRender.Unsubscribe(m_renderHook);
    }
    // GL objects go before the context does.
    m_system.reset();
    m_device.reset();
    m_window.reset();
}

bool RenderHost::PumpEvents() {
    int ww = 1, wh = 1;
    // Window size and drawable size can differ on high-density displays, for example 800 units
    // against 1600 pixels, so the scale carries both for converting pointer positions. Both are
    // read again on each call, which picks up a resize.
    m_window->Size(ww, wh);
    m_window->DrawableSize(m_width, m_height);
    SdlInputScale scale{ww, wh, m_width, m_height};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The flag stays set, so later calls keep returning false.
        if (e.type == SDL_QUIT) m_closed = true;
        // F11 or Alt+Enter: full screen and back, as desktop games do.
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            SDL_Window* w = m_window->Handle();
            // The desktop full-screen flag includes the plain full-screen bit, so testing for
            // non-zero recognises either mode.
            const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            // Keeps the toggle key press from also reaching the game as input.
            continue;
        }
        HandleSdlInputEvent(e, scale);
    }
    return !m_closed && !m_app->quitRequested();
}

float RenderHost::FrameDelta() {
    // Keep to the application's target frame rate where vsync does not (a virtual display, vsync off).
    if (m_app->targetFrameRate > 0) {
        // The next frame is due one period after the last, about 16.7 ms at a target of 60. If
        // that moment has already passed, the sleep returns at once.
        auto next = m_lastFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(1.0 / m_app->targetFrameRate));
        std::this_thread::sleep_until(next);
    }
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - m_lastFrame).count();
    m_lastFrame = now;
    // After a two-second stall the game still advances by only 0.1 s, so the simulation does not
    // take one huge step.
    return dt < 0 ? 0 : (dt > 0.1f ? 0.1f : dt);
}

void RenderHost::RenderNow() {
    auto start = std::chrono::steady_clock::now();
    FrameData frame = m_system->BuildFrame(m_width, m_height);
    if (m_options.showFrameTime) AddFrameTimeView(frame);  // last, over the UI too
    m_device->Render(frame);
    m_device->Present();
    glFinish();  // so the figure covers the drawing, not just the submission
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m_renderMsTotal += ms;
    // The first frame's time is kept apart so that MeanRenderMs can subtract it from the total.
    if (m_renderedFrames++ == 0) m_firstFrameMs = ms;
    if (!m_options.showFrameTime) return;
    // Gives a readout from the second frame on, until the first full second supplies averages. The
    // first frame has none, because the view is added before anything has been timed.
    if (m_readout.empty()) {
        char readout[64];
        std::snprintf(readout, sizeof readout, "%.1f ms to draw", ms);
        m_readout = readout;
    }
    m_secondMs += ms;
    ++m_secondFrames;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_secondStart).count();
    if (elapsed >= 1.0) {
        double fps = m_secondFrames / elapsed;
        char title[128];
        std::snprintf(title, sizeof title, "%s - %.1f fps, %.2f ms to draw", m_options.window.title.c_str(),
                      fps, m_secondMs / m_secondFrames);
        SDL_SetWindowTitle(m_window->Handle(), title);
        char readout[64];
        // This figure is the whole interval between frames, waiting included: 60 fps reads 16.7 ms
        // even if drawing took 3 ms. The title and the stderr line show the drawing time itself.
        std::snprintf(readout, sizeof readout, "%.1f ms  %.0f fps", 1000.0 / fps, fps);
        m_readout = readout;
        std::fprintf(stderr, "frame: %.1f fps, %.2f ms to draw, %d draws\n", fps, m_secondMs / m_secondFrames,
                     m_system->lastDrawCount());
        m_secondMs = 0;
        m_secondFrames = 0;
        // The averages restart here, so each report covers only the frames since the one before.
        m_secondStart = std::chrono::steady_clock::now();
    }
}

// The readout in the top left corner, over everything, in screen pixels.
void RenderHost::AddFrameTimeView(FrameData& frame) {
    FontFace* font = Fonts::Default();
    if (!font || m_readout.empty()) return;
    ViewData view;
    // Clearing only depth keeps the finished picture underneath and stops its depth values from
    // hiding the text.
    view.clear = ClearMode::DepthOnly;
    view.projection =
        Matrix4::Orthographic(0, static_cast<float>(frame.width), 0, static_cast<float>(frame.height), -1, 1);
    // Scales with the picture but stays readable when it is small: 1080 pixels high gives 27, 400
    // gives the minimum of 14.
    float line = std::max(14.0f, frame.height / 40.0f);
    std::vector<GlyphQuad> glyphs = LayoutWorldText(*font, m_readout, false, 10, line, TextAnchor::UpperLeft);
    // A draw item has a single texture, so the glyphs of each font page need a mesh of their own.
    for (int page : GlyphPages(glyphs)) {
        MeshData text = GlyphMesh(glyphs, page);
        // The text is drawn twice, first as a dark shadow and then in light yellow. The shadow is
        // recognised below by its zero red value, so the main colour must keep some red.
        for (const Color& c : {Color(0, 0, 0, 0.8f), Color(1, 1, 0.6f, 1)}) {
            DrawItem item;
            item.mesh = m_system->FrameMesh(text);
            bool shadow = c.r == 0;
            // The projection has y growing upwards, so the top edge is at frame.height, and
            // subtracting 1.5 moves the shadow down.
            item.model = Matrix4::TRS(
                {line * 0.5f + (shadow ? 1.5f : 0), frame.height - line * 0.4f - (shadow ? 1.5f : 0), 0},
                Quaternion::identity(), {1, 1, 1});
            item.surface.color = c;
            item.surface.lit = false;
            item.surface.blend = BlendMode::Alpha;
            item.surface.doubleSided = true;
            item.surface.depthWrite = false;
            item.surface.texture = UploadGlyphPage(m_system->textures(), *font, page);
            item.sortingOrder = shadow ? 0 : 1;
            view.items.push_back(item);
        }
    }
    frame.views.push_back(std::move(view));
}

bool RenderHost::SaveScreenshot(const std::string& path, std::string* error) {
    Bitmap shot;
    if (!m_device->ReadPixels(shot)) {
        if (error) *error = "nothing rendered yet";
        return false;
    }
    return SavePng(path, shot, error);
}

int RunScreenshot(const std::string& path, int frames, int width, int height, const std::string& scene,
                  bool showFrameTime) {
    if (frames < 1 || width < 1 || height < 1 || width > 16384 || height > 16384) {
        std::fprintf(stderr, "screenshot: need at least one frame and a size between 1 and 16384 pixels\n");
        return 1;
    }
    // Declared before the host so that it is destroyed after it: the host's destructor still needs
    // the application. An application that already exists is used instead and left alive.
    std::unique_ptr<Application> owned;
    Application* app = Application::Current();
    if (!app) {
        owned = std::make_unique<Application>();
        app = owned.get();
    }
    RenderHostOptions options = RenderHostOptions::Offscreen(width, height);
    options.showFrameTime = showFrameTime;
    std::string error;
    auto host = RenderHost::Create(*app, options, &error);
    if (!host) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return 1;
    }
    if (!scene.empty()) {
        if (!SceneManager::IsRegistered(scene)) {
            std::fprintf(stderr, "screenshot: no scene \"%s\"\n", scene.c_str());
            return 1;
        }
        SceneManager::LoadScene(scene);
    } else if (SceneManager::sceneCount() == 0) {
        std::fprintf(stderr, "screenshot: no scene to draw\n");
        return 1;
    }
    // Process time counts the renderer's threads too, so it shows the work even on a busy machine.
    std::clock_t cpuStart = 0;
    for (int i = 0; i < frames; ++i) {
        // The result is ignored, so a quit request does not cut the requested number of frames
        // short.
        host->PumpEvents();
        // Processor time starts after the first frame, which is why the total is divided by frames
        // - 1 below: 0.5 s over 11 frames gives 50 ms each.
        if (i == 1) cpuStart = std::clock();
        // The fixed step makes the picture depend on the frame count and not on the machine's
        // speed: 60 frames are one second of game time.
        app->Frame(1.0f / 60.0f);
    }
    double cpuMs = frames > 1
                       ? 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / (frames - 1)
                       : 0;
    if (!host->SaveScreenshot(path, &error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "screenshot: %s, %dx%d, %d frames; first frame %.1f ms, then %.2f ms per frame to draw (%.1f ms of "
        "processor time per frame, %d draws)\n",
        path.c_str(), host->width(), host->height(), frames, host->FirstFrameMs(), host->MeanRenderMs(),
        cpuMs, host->renderSystem().lastDrawCount());
    return 0;
}

}  // namespace engine
