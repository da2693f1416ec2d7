// Small builders for the menu's UI: anchored nodes, pictures, sliced panels, labels whose caption is
// a language key (they follow a language switch), and buttons.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace menuui {

inline const engine::Color kInk = engine::Color::Bytes(240, 244, 246);
inline const engine::Color kGold = engine::Color::Bytes(255, 204, 51);
inline const engine::Color kDim = engine::Color::Bytes(150, 170, 190);

engine::RectTransform* Node(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                            engine::Vector2 size, engine::Vector2 anchor = {0.5f, 0.5f});
// A node made inactive, so its components are wired before they wake; the caller activates it.
engine::RectTransform* Dormant(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                               engine::Vector2 size, engine::Vector2 anchor = {0.5f, 0.5f});
// A node spanning its whole parent.
engine::RectTransform* Fill(const std::string& name, engine::Transform* parent);
engine::Image* Picture(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                       engine::Vector2 size, const std::string& sprite,
                       engine::Color colour = engine::Color::white(), engine::Vector2 anchor = {0.5f, 0.5f});
engine::Image* Sliced(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                      engine::Vector2 size, const std::string& sprite, float border,
                      engine::Color colour = engine::Color::white(), engine::Vector2 anchor = {0.5f, 0.5f});
// A panel with a soft drop shadow.
engine::Image* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                     engine::Vector2 size, const std::string& sprite = "image/ui/panel",
                     engine::Color colour = engine::Color::white());
engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                    engine::Vector2 size, const std::string& text, int fontSize,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, engine::Color colour = kInk,
                    engine::Vector2 anchor = {0.5f, 0.5f});
// A label showing the text of a language key.
engine::Text* Caption(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                      engine::Vector2 size, const std::string& key, int fontSize,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                      engine::Color colour = kInk, engine::Vector2 anchor = {0.5f, 0.5f});
// A button with a caption from a language key (empty: no caption).
engine::Button* Btn(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                    engine::Vector2 size, const std::string& key,
                    const std::string& sprite = "image/ui/button", int fontSize = 40,
                    engine::Vector2 anchor = {0.5f, 0.5f});

}  // namespace menuui
