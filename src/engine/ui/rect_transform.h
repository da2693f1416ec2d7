// The layout rectangle of a UI element, relative to its parent's rectangle. Scale, rotation and the
// z offset stay on the object's Transform.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // x and y are the anchored position, z the local z.
    Vector3 anchoredPosition3D() const {
        return {anchoredPosition.x, anchoredPosition.y, transform().localPosition().z};
    }
    void SetAnchoredPosition3D(Vector3 p) {
        anchoredPosition = {p.x, p.y};
        Vector3 l = transform().localPosition();
        transform().SetLocalPosition({l.x, l.y, p.z});
    }
    void SetSizeWithCurrentAnchors(bool horizontal, float size) {
        (horizontal ? sizeDelta.x : sizeDelta.y) = size;
    }
};

}  // namespace engine
