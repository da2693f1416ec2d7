#pragma once
// The plain boxes and labels the match screens are drawn with, so each screen does not carry its own copy.
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace scene_ui {

// A coloured box; a sprite that is not loaded leaves it flat. It never takes a tap.
inline engine::Image* Box(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                          engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size, engine::Color c,
                          const std::string& sprite = "") {
    auto* img = engine::RectTransform::Create(name, parent, pos, size, anchor, pivot)
                    ->gameObject()
                    .AddComponent<engine::Image>();
    img->color = c;
    if (!sprite.empty() && engine::Image::HasSprite(sprite)) img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

// A bold label centred on its place, free to run past its box sideways.
inline engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, const std::string& s, int fontSize,
                           engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                           engine::Color c = engine::Color::white()) {
    auto* t = engine::RectTransform::Create(name, parent, pos, size, anchor, {0.5f, 0.5f})
                  ->gameObject()
                  .AddComponent<engine::Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = c;
    t->bold = true;
    t->horizontalOverflow = engine::Text::Overflow::Overflow;
    t->raycastTarget = false;
    return t;
}

}  // namespace scene_ui
