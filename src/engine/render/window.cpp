/*
 * Opens an SDL window, makes an OpenGL 3.3 core context current on it and sets the swap interval.
 * Create either returns a complete window or cleans up and returns null, and the destructor takes
 * down whatever was made.
 */
#include "engine/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Video is started only when nothing else has done so, and Window does not shut it down again.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("video");
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // The constructor is private, which rules out make_unique. From here on, an early return
    // destroys the partly built window.
    std::unique_ptr<Window> w(new Window());
    w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags);
    if (!w->m_window) return fail("window");
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) return fail("OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // The version can only be read with a context current; 33 stands for 3.3.
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 core is not available";
        return nullptr;
    }
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (options.vsync) {
        // A nonzero result means the driver refused adaptive vsync.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
}

void Window::Swap() {
    SDL_GL_SwapWindow(m_window);
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(m_window, &width, &height);
}

void Window::Size(int& width, int& height) const {
    SDL_GetWindowSize(m_window, &width, &height);
}

std::string Window::RendererName() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString gives null when it fails, for example without a current context.
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

}  // namespace engine
