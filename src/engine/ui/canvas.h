// A canvas: the root of a UI tree drawn in screen space over the 3D view. Its rectangle covers the
// screen divided by the scale factor (set by a CanvasScaler beside it), so layout is written in
// reference pixels. Canvases draw by sortingOrder, then by creation; inside one the hierarchy order
// is the drawing order (later siblings on top).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Screen pixels per canvas unit, from the scaler (1 without one).
    float scaleFactor() const { return m_scaleFactor; }
    RectTransform& rectTransform() const;
    // Sizes the canvas to the screen and lays out its elements.
    void UpdateLayout();

    // Enabled root canvases in drawing order.
    static std::vector<Canvas*> RootCanvases();
    // Lays out every canvas now (the event system and the drawing do this before they read positions).
    static void ForceUpdateCanvases();

private:
    float m_scaleFactor = 1;
    uint64_t m_order = 0;
    static inline std::vector<Canvas*> s_canvases;
    static inline uint64_t s_nextOrder = 0;
};

// How a canvas follows the screen size.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    // 0 follows the width, 1 the height; in between a geometric blend of the two.
    float matchWidthOrHeight = 0;
    // Expand: the smaller of the two scales, so the whole reference rectangle is always on screen and
    // a screen of another shape only adds room (matchWidthOrHeight is then unused).
    enum class MatchMode { MatchWidthOrHeight, Expand };
    MatchMode screenMatchMode = MatchMode::MatchWidthOrHeight;
    float scaleFactor = 1;  // ConstantPixelSize

    float ScaleFor(float screenWidth, float screenHeight) const;
};

class Graphic;

// Walks the active graphics under a canvas in drawing order, with the clip rectangle (screen space)
// of the enclosing RectMask2Ds, or a null clip.
void VisitGraphics(Canvas& canvas, const std::function<void(Graphic&, const Rect* clip)>& visit);

// Fades and disables a whole subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the drawing and the pointer hits of its descendants to its rectangle.
class RectMask2D : public Component {};

}  // namespace engine
