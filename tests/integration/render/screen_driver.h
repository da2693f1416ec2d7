// What the screenshot programs share: the hidden window's frame loop at 60 Hz and the game's texts.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Application;
class RenderHost;
}  // namespace engine

namespace screens {

// The application and window that Frames drives; set once before the first frame.
void Attach(engine::Application& app, engine::RenderHost& host);
// Runs n frames of 1/60 s, with the window's events pumped before each.
void Frames(int n);
// Runs frames until pred holds, at most max of them; pred's last answer.
bool FramesUntil(const std::function<bool()>& pred, int max);
// The texts of localizedText_<language>.json behind global::GetValue; a key without a text shows itself.
void LoadTexts(const std::string& language);

}  // namespace screens
