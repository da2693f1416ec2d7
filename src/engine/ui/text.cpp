/*
 * Copies a label's fields into TextSettings and lets LayoutText do the work; preferredWidth and
 * preferredHeight come through here too, so each call lays the whole text out again.
 */
#include "engine/ui/text.h"

#include "engine/ui/rect_transform.h"

namespace engine {

TextLayout Text::Layout(float pixelScale) const {
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.color = color;
    s.alignment = alignment;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.wrap = horizontalOverflow == Overflow::Wrap;
    s.pixelScale = pixelScale;
    s.bold = bold;
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    return LayoutText(text, s, r, font ? font : Fonts::Default());
}

}  // namespace engine
