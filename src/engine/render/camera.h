// A camera: where the scene is seen from, how (perspective or orthographic) and into which part of the
// screen. Several cameras draw in order of depth (the table camera first, UI cameras over it).
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/render_types.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    ~Camera() override;

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;  // lower draws first
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.08f, 0.08f, 0.09f, 1};
    int cullingMask = ~0;  // bit per object layer
    ViewportRect rect;

    void OnEnable() override;
    void OnDisable() override;

    // The enabled camera tagged "MainCamera", or the first enabled camera.
    static Camera* main();
    // Enabled cameras by depth.
    static std::vector<Camera*> AllCameras();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // World to GL eye space (right-handed, looking along -z); the engine's +z forward is flipped.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    // Screen points are in pixels with (0, 0) at the bottom left of the screen; z is the distance in
    // world units in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector3 screen) const;
};

}  // namespace engine
