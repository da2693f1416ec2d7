// features_check: draws a small scene with the OpenGL device and checks the picture for the things a
// game screen relies on: textures upright, lighting, alpha blending, a second camera in a corner
// viewport that clears depth only, and layers kept to their cameras.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_host.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// Raised by Expect and read once at the end of main, so one run reports every failed check instead
// of stopping at the first.
int failures = 0;

// The colour is printed for passes too, cut down to 0-255 by truncation: 0.5 shows as 127. It
// plays no part in the verdict, which the caller has already worked out.
void Expect(bool ok, const char* what, Color c) {
    std::printf("%s %-52s rgb(%3d, %3d, %3d)\n", ok ? "ok  " : "FAIL", what, int(c.r * 255), int(c.g * 255),
                int(c.b * 255));
    if (!ok) ++failures;
}

// Each channel must differ by less than tol, and alpha is ignored. The default 0.08 allows about
// 20 steps of 255, so pure red, green, blue and yellow can't be mistaken for one another.
bool Near(Color a, Color b, float tol = 0.08f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

SpriteRenderer* Sprite(const char* name, Vector3 at, Vector2 size, const std::string& picture, Color tint) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* s = go->AddComponent<SpriteRenderer>();
    s->sprite = picture;
    s->size = size;
    s->color = tint;
    return s;
}

}  // namespace

int main() {
    const int w = 320, h = 200;
    Application app;
    RenderHostOptions options = RenderHostOptions::Offscreen(w, h);
    std::string error;
    // The host is declared after app, so it is destroyed first, while the application it was
    // created with still exists.
    auto host = RenderHost::Create(app, options, &error);
    if (!host) {
        std::fprintf(stderr, "features_check: %s\n", error.c_str());
        return 1;
    }

    // Top half green, bottom half blue.
    Bitmap updown(2, 2);
    // Row 0 of a Bitmap is the top row, so green belongs at the top. A picture uploaded or sampled
    // upside down would swap the two colours and fail both upright checks.
    for (int x = 0; x < 2; ++x) {
        updown.SetPixel(x, 0, Color::green());
        updown.SetPixel(x, 1, Color::blue());
    }
    // The sprite below finds the picture by this name, so the two strings must match.
    host->renderSystem().textures().Add("test/updown", updown, {false, false, false});

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform().SetPosition({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color::red();
    // All layers except 5. The UI camera's mask is exactly the complement, so no object can be
    // drawn by both cameras.
    cam->cullingMask = ~(1 << 5);

    Sprite("updown", {-1.6f, 0, 0}, {1.6f, 1.6f}, "test/updown", Color::white());
    Sprite("veil", {1.6f, 1.3f, 0}, {1.0f, 0.6f}, "", Color(1, 1, 1, 0.5f));

    GameObject* ball = GameObject::Create("ball");
    ball->transform().SetPosition({1.6f, -0.2f, 0});
    auto* r = ball->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Sphere();
    r->material = Material::Lit(Color::white());
    GameObject* lamp = GameObject::Create("lamp");  // shines along +z, from behind the camera
    lamp->AddComponent<Light>()->intensity = 0.6f;

    GameObject* uiGo = GameObject::Create("UI Camera");
    // The UI camera stands 100 units to the side and sees only 1 unit above and below its centre.
    // The badge there fills its view, while "hidden" at x = 0 is out of its sight and should
    // appear in neither camera.
    uiGo->transform().SetPosition({100, 0, -5});
    auto* ui = uiGo->AddComponent<Camera>();
    ui->orthographic = true;
    ui->orthographicSize = 1;
    // The rect is in fractions of the picture with y counted upwards: x from 240 to 320 and the
    // top 50 rows of a 320x200 picture. The corner sample at (312, 8) lies inside it.
    ui->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    ui->clearFlags = CameraClearFlags::Depth;
    ui->cullingMask = 1 << 5;
    ui->depth = 1;
    SpriteRenderer* badge = Sprite("badge", {100, 0, 0}, {10, 10}, "", Color::green());
    badge->gameObject().layer = 5;
    SpriteRenderer* hidden = Sprite("hidden", {0, 0, 0}, {0.4f, 0.4f}, "", Color::yellow());
    hidden->gameObject().layer = 5;  // right in front of the main camera, but on the UI layer

    // Two parts of one mesh, each with its material, and a third material layered over the last part.
    MeshData parts;
    const Vector3 n{0, 0, -1};
    // The left quad spans x from -0.85 to -0.05 and the next one mirrors it, leaving a gap of 0.1.
    // The samples at x = -0.45 and 0.45 hit their centres, well away from the edges.
    parts.AddQuad({{-0.05f, -0.25f, 0}, n, {}}, {{-0.85f, -0.25f, 0}, n, {}}, {{-0.85f, 0.25f, 0}, n, {}},
                  {{-0.05f, 0.25f, 0}, n, {}});
    parts.AddQuad({{0.85f, -0.25f, 0}, n, {}}, {{0.05f, -0.25f, 0}, n, {}}, {{0.05f, 0.25f, 0}, n, {}},
                  {{0.85f, 0.25f, 0}, n, {}});
    // Start and count of the indices: each quad is two triangles, so six indices, and the second
    // part starts at index 6.
    parts.subMeshes = {{0, 6}, {6, 6}};
    GameObject* two = GameObject::Create("two parts");
    two->transform().SetPosition({0, -1.4f, 0});
    auto* tr = two->AddComponent<MeshRenderer>();
    tr->mesh = std::make_shared<Mesh>(parts);
    tr->material = Material::Unlit(Color::yellow(), "", BlendMode::Opaque);
    // The first extra material goes to the second part. No part is left for the next, so it is
    // blended over the last one: half white over cyan (0, 1, 1) gives (0.5, 1, 1), the colour
    // checked below.
    tr->extraMaterials = {Material::Unlit(Color(0, 1, 1), "", BlendMode::Opaque),
                          Material::Unlit(Color(1, 1, 1, 0.5f), "", BlendMode::Alpha)};

    app.RunFrames(2);
    Bitmap shot;
    if (!host->renderSystem().device().ReadPixels(shot)) {
        std::fprintf(stderr, "features_check: no pixels\n");
        return 1;
    }
    Screen::SetSize(w, h);
    // Saved before the checks run, so a failing run leaves its picture to look at.
    if (const char* keep = std::getenv("KEEP_PICTURE")) SavePng(keep, shot);
    // Screen points count y from the bottom, while bitmap rows count from the top, hence the flip:
    // a screen y of 0.5 becomes row 199 at a height of 200. There is no range check here, so the
    // points passed in must project inside the picture.
    auto at = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return shot.GetPixel(static_cast<int>(s.x), h - 1 - static_cast<int>(s.y));
    };
    Expect(Near(shot.GetPixel(5, h / 2), Color::red()), "background is the camera's colour",
           shot.GetPixel(5, h / 2));
    // The sprite is 1.6 high around y = 0, so 0.4 and -0.4 are the middles of its two halves,
    // where filtering between the texture rows matters least.
    Color top = at({-1.6f, 0.4f, 0}), bottom = at({-1.6f, -0.4f, 0});
    Expect(Near(top, Color::green()), "texture upright: its top row at the top", top);
    Expect(Near(bottom, Color::blue()), "texture upright: its bottom row at the bottom", bottom);
    // The first point is the one nearest the camera at radius 0.5. The other is 0.485 out, 97% of
    // the radius, where the surface is turned almost side-on to the light.
    Color centre = at({1.6f, -0.2f, -0.5f}), rim = at({1.6f - 0.485f, -0.2f, 0});
    // Comparing the colour with its own red channel tests that white under the light stays grey,
    // whatever its exact brightness.
    Expect(centre.r > 0.75f && Near(centre, Color(centre.r, centre.r, centre.r)),
           "lit sphere bright where it faces the light", centre);
    // The lower bound keeps a black rim from passing as shading.
    Expect(rim.g > 0.1f && rim.g < centre.g - 0.2f, "and darker towards its rim", rim);
    Color veil = at({1.6f, 1.45f, 0});
    Expect(Near(veil, Color(1, 0.5f, 0.5f), 0.1f), "half-transparent white over red is pink", veil);
    Color left = at({-0.45f, -1.4f, 0}), right = at({0.45f, -1.4f, 0});
    Expect(Near(left, Color::yellow()), "first part of a mesh in its own material", left);
    Expect(Near(right, Color(0.5f, 1, 1), 0.1f), "second part in the next, a layer over it", right);
    Color corner = shot.GetPixel(w - 8, 8);
    Expect(Near(corner, Color::green()), "second camera draws in its corner viewport", corner);
    Color middle = at({0, 0, 0});
    // This only rules out yellow, with a wider tolerance so that a near-yellow fails as well.
    Expect(!Near(middle, Color::yellow(), 0.2f), "the main camera leaves out the UI layer", middle);
    std::printf(failures ? "features_check: %d checks failed\n" : "features_check: all checks passed\n",
                failures);
    // The status is 1 however many checks failed; the number itself is only printed.
    return failures ? 1 : 0;
}
