// The game's desktop window with its OpenGL 3.3 core context (SDL2).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Billiards";
    int width = 1600;
    int height = 720;
    bool hidden = false;  // screenshots and tools draw offscreen
    bool vsync = true;
    bool resizable = true;
};

class Window {
public:
    // Null with `error` set when SDL or the context cannot start (no display, no OpenGL 3.3 core).
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Swap();
    void DrawableSize(int& width, int& height) const;
    // Window size in screen points (mouse coordinates), which differs from pixels on high-density displays.
    void Size(int& width, int& height) const;
    SDL_Window* Handle() const { return m_window; }
    std::string RendererName() const;

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

}  // namespace engine
