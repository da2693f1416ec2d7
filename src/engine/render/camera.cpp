/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen.
 * Cameras join the list in OnEnable and leave it in OnDisable or the destructor; main and
 * AllCameras read it. World points pass through the view matrix, the projection and then the
 * camera's rectangle on the screen. ScreenToWorldPoint undoes these steps, with direct formulas in
 * place of an inverted projection.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/render/screen.h"

namespace engine {

namespace {
std::vector<Camera*>& List() {
    static std::vector<Camera*> list;
    return list;
}
void Remove(Camera* c) {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), c), l.end());
}
}  // namespace

Camera::~Camera() {
    Remove(this);
}

void Camera::OnEnable() {
    // A repeated enable must not add the camera twice, or AllCameras would return it twice.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void Camera::OnDisable() {
    Remove(this);
}

Camera* Camera::main() {
    for (Camera* c : List())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return List().empty() ? nullptr : List().front();
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out = List();
    // Cameras of equal depth keep the order in which they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::pixelWidth() const {
    // At least one pixel, so aspect never divides by zero.
    return std::max(1, static_cast<int>(std::lround(rect.width * Screen::width())));
}
int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(rect.height * Screen::height())));
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Matrix4 flip;
    flip.m[2][2] = -1;
    // Scale is fixed at 1 so that a scaled object does not stretch its camera's view.
    Matrix4 world = Matrix4::TRS(t.position(), t.rotation(), {1, 1, 1});
    return flip * world.Inverse();
}

Matrix4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Matrix4::Orthographic(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector3 ndc = projectionMatrix().MultiplyPoint(eye);
    // z is the distance ahead, not NDC depth, because ScreenToWorldPoint needs it to rebuild the
    // eye-space point.
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    float x0 = rect.x * Screen::width(), y0 = rect.y * Screen::height();
    return {x0 + v.x * pixelWidth(), y0 + v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float x0 = rect.x * Screen::width(), y0 = rect.y * Screen::height();
    // Pixels to the range -1 to 1: in a full view 1600 pixels wide, x = 1200 gives 1200 / 1600 * 2
    // - 1 = 0.5.
    float nx = (screen.x - x0) / pixelWidth() * 2 - 1;
    float ny = (screen.y - y0) / pixelHeight() * 2 - 1;
    Vector3 eye;
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        eye = {nx * w, ny * h, -screen.z};
    } else {
        // ty is half the view height at distance 1; multiplied by the distance it gives the half
        // height there.
        float ty = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        eye = {nx * ty * aspect() * screen.z, ny * ty * screen.z, -screen.z};
    }
    return worldToCameraMatrix().Inverse().MultiplyPoint3x4(eye);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // Orthographic rays are parallel, while perspective rays fan out from the eye through the near
    // plane.
    if (orthographic) return {nearPoint, transform().forward()};
    return {nearPoint, (nearPoint - transform().position()).Normalized()};
}

}  // namespace engine
