/*
 * Gives every graphic a rectangle on waking and works out the colour it is drawn with.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Color Graphic::DrawnColor() const {
    Color c = color * tint;
    // Starts at the graphic's own object; alphas multiply, so 0.5 inside 0.5 gives 0.25.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled()) c.a *= g->alpha;
    return c;
}

}  // namespace engine
