/*
 * Helpers that stack on one another to build UI nodes: Node places a rectangle, Picture and Label
 * put an image or a text on it, and Sliced, Panel, Caption and Btn extend those. Each returns the
 * component the caller is most likely to adjust further.
 */
#include "game/scenes/menu_ui.h"

#include "game/core/global.h"
#include "game/localization/change_language.h"
#include "game/sound/button_click.h"

using namespace engine;

namespace menuui {

// The pivot is fixed at the centre, so pos is where the node's middle lies relative to the anchor.
RectTransform* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Vector2 anchor) {
    return RectTransform::Create(name, parent, pos, size, anchor, {0.5f, 0.5f});
}

RectTransform* Dormant(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                       Vector2 anchor) {
    RectTransform* rt = Node(name, parent, pos, size, anchor);
    rt->gameObject().SetActive(false);
    return rt;
}

RectTransform* Fill(const std::string& name, Transform* parent) {
    RectTransform* rt = Node(name, parent, {}, {0, 0});
    rt->Stretch();
    return rt;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
               const std::string& sprite, Color colour, Vector2 anchor) {
    auto* img = Node(name, parent, pos, size, anchor)->gameObject().AddComponent<Image>();
    // With no name, or a sprite that can't be found, the image keeps its default and only the
    // colour is set.
    if (!sprite.empty() && Image::HasSprite(sprite)) img->sprite = sprite;
    img->color = colour;
    // Pictures let presses through unless the caller turns this back on, as Btn does.
    img->raycastTarget = false;
    return img;
}

Image* Sliced(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
              const std::string& sprite, float border, Color colour, Vector2 anchor) {
    Image* img = Picture(name, parent, pos, size, sprite, colour, anchor);
    img->type = Image::Type::Sliced;
    img->border = {border, border, border, border};
    return img;
}

// The shadow is a sibling made before the panel, so it lies behind. Only the panel is returned:
// moving or hiding that leaves the shadow where it was. A 1000 x 560 panel at the centre gets a
// 1008 x 568 shadow at (10, -14).
Image* Panel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& sprite,
             Color colour) {
    Sliced(name + " shadow", parent, pos + Vector2{10, -14}, size + Vector2{8, 8}, "image/ui/panel", 36,
           Color{0, 0, 0, 0.45f});
    return Sliced(name, parent, pos, size, sprite, 36, colour);
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
            int fontSize, TextAnchor align, Color colour, Vector2 anchor) {
    auto* t = Node(name, parent, pos, size, anchor)->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = colour;
    t->bold = true;
    return t;
}

Text* Caption(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& key,
              int fontSize, TextAnchor align, Color colour, Vector2 anchor) {
    // Looks the text up right away for the current language; the component added below keeps the
    // key to look it up again.
    Text* t = Label(name, parent, pos, size, global::GetValue(key), fontSize, align, colour, anchor);
    auto* lang = t->gameObject().AddComponent<ChangeLanguage>();
    lang->m_strKeyCode = key;
    lang->m_txt = t;
    return t;
}

Button* Btn(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& key,
            const std::string& sprite, int fontSize, Vector2 anchor) {
    Image* img = Sliced(name, parent, pos, size, sprite, 30, Color::white(), anchor);
    // Undoes Picture's default, without which the button would get no presses.
    img->raycastTarget = true;
    auto* b = img->gameObject().AddComponent<Button>();
    b->targetGraphic = img;
    img->gameObject().AddComponent<ButtonClick>();
    if (!key.empty()) Caption("Caption", &img->transform(), {0, 4}, size, key, fontSize);
    return b;
}

}  // namespace menuui
