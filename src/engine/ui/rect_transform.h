// The layout rectangle of a UI element, relative to its parent's rectangle. Scale, rotation and the
// z offset stay on the object's Transform; the canvas writes the x and y of the local position from the
// anchors, so after a layout pass (Canvas::ForceUpdateCanvases) world positions are screen pixels.
#pragma once

#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // A new element under parent, anchored at `anchor` of the parent's rectangle with its own pivot at
    // `pivot`, offset from there by pos, of the given size.
    static RectTransform* Create(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                                 Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f});

    // x and y are the anchored position, z the local z.
    Vector3 anchoredPosition3D() const {
        return {anchoredPosition.x, anchoredPosition.y, transform().localPosition().z};
    }
    void SetAnchoredPosition3D(Vector3 p) {
        anchoredPosition = {p.x, p.y};
        Vector3 l = transform().localPosition();
        transform().SetLocalPosition({l.x, l.y, p.z});
    }
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    // The rectangle in the element's own space, the pivot at the origin.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsets(Vector2 min, Vector2 max);
    // Anchors spanning the whole parent with no offsets.
    void Stretch();

    // The parent's rectangle (a zero rectangle at the origin when the parent is no UI element).
    RectTransform* parentRect() const;
    // Where the pivot sits in the parent's space.
    Vector2 LocalPivotPosition() const;
    // Writes the local x and y from the anchors (done for every element by the canvas each frame). A move
    // of the local position made since the last layout (an animation moving the Transform) is first
    // taken into the anchored position, as the two describe the same place.
    void ApplyLayout();

    // Corners in world space (screen pixels under an overlay canvas): bottom-left, top-left,
    // top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The screen point in the element's own space (for hit tests and drags).
    Vector2 ScreenToLocal(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const { return rect().Contains(ScreenToLocal(screen)); }
    // Moves the element so that its pivot lands on a world (screen) point.
    void SetWorldPosition(Vector3 world);

private:
    Vector2 m_written{};
    bool m_hasWritten = false;
};

}  // namespace engine
