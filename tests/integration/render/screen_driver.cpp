/*
 * Steps an engine application through fixed 1/60 s frames and serves localized texts to the game.
 * Attach must come before Frames and FramesUntil, which go through the two stored pointers.
 * LoadTexts refills one shared map, and the lookup it installs reads that map on each call.
 */
#include "screen_driver.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "engine/render/render_host.h"
#include "game/core/global.h"

namespace screens {
namespace {

engine::Application* g_app = nullptr;
engine::RenderHost* g_host = nullptr;
std::map<std::string, std::string> g_texts;

}  // namespace

void Attach(engine::Application& app, engine::RenderHost& host) {
    g_app = &app;
    g_host = &host;
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) {
        g_host->PumpEvents();
        g_app->Frame(1.0f / 60.0f);
    }
}

bool FramesUntil(const std::function<bool()>& pred, int max) {
    for (int i = 0; i < max; ++i) {
        if (pred()) return true;
        Frames(1);
    }
    // The last frame may have made it true: with max 3, up to 3 frames run and pred is asked up to
    // 4 times.
    return pred();
}

void LoadTexts(const std::string& language) {
    g_texts.clear();
    if (auto text = engine::Resources::LoadText("localizedText_" + language + ".json")) {
        // With exceptions off, malformed JSON gives a discarded value, which is no object, so the
        // map stays empty.
        auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_object() && json.contains("items"))
            for (auto& item : json["items"])
                if (item.contains("key") && item.contains("value") && item["value"].is_string())
                    g_texts.emplace(item["key"].get<std::string>(), item["value"].get<std::string>());
    }
    global::valueLookup = [](const std::string& key) {
        auto it = g_texts.find(key);
        return it == g_texts.end() ? key : it->second;
    };
}

}  // namespace screens
