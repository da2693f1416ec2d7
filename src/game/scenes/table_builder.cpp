#include "game/scenes/table_builder.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/table_geometry.h"

using namespace engine;

namespace {

using M = TableGeometry;

GameObject* Box(Scene& scene, Transform* parent, const std::string& name, Vector3 min, Vector3 max,
                std::shared_ptr<Material> material) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().SetLocalPosition((min + max) * 0.5f);
    go->transform().SetLocalScale(max - min);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Box();
    r->material = std::move(material);
    return go;
}

// A sprite lying on a horizontal surface; `yaw` turns it around the vertical axis.
GameObject* FlatSprite(Scene& scene, Transform* parent, const std::string& name, const std::string& sprite,
                       Vector3 position, Vector2 size, float yaw, bool lit, int order) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalRotation(Quaternion::Euler(90, yaw, 0));
    auto* s = go->AddComponent<SpriteRenderer>();
    s->sprite = sprite;
    s->size = size;
    s->lit = lit;
    s->sortingOrder = order;
    return go;
}

// A cushion's cross-section along its length: the rubber rises from the nose (at the playing edge, at
// nose height) to the rail, and the face below the nose tucks back under it, as on a real table.
MeshData CushionProfile(float length, float width, float noseHeight, float backHeight) {
    MeshData m;
    const float tuck = width * 0.25f;
    // Profile in (across, up): across 0 is the nose, growing towards the rail.
    struct P {
        float a, y;
    };
    const P profile[] = {{tuck, 0}, {0, noseHeight}, {width, backHeight}, {width, 0}};
    const float h = length * 0.5f;
    for (int i = 0; i < 3; ++i) {
        P p = profile[i], q = profile[i + 1];
        // Outward normal of the edge p->q in the (up, across) plane; the profile runs clockwise.
        Vector3 pa{-h, p.y, p.a}, pb{h, p.y, p.a}, qa{-h, q.y, q.a}, qb{h, q.y, q.a};
        Vector3 normal = Vector3{0, q.a - p.a, -(q.y - p.y)}.Normalized();
        Vertex a{pa, normal, {0, 0}}, b{pb, normal, {length / 2.5f, 0}}, c{qb, normal, {length / 2.5f, 1}},
            d{qa, normal, {0, 1}};
        if (Vector3::Dot(Vector3::Cross(b.position - a.position, c.position - a.position), normal) > 0)
            m.AddQuad(a, b, c, d);
        else
            m.AddQuad(a, d, c, b);
    }
    return m;
}

void Append(MeshData& to, const MeshData& from, const Matrix4& transform, Color color) {
    auto base = static_cast<uint32_t>(to.vertices.size());
    for (Vertex v : from.vertices) {
        v.position = transform.MultiplyPoint3x4(v.position);
        v.normal = transform.MultiplyVector(v.normal).Normalized();
        v.color = color;
        to.vertices.push_back(v);
    }
    for (uint32_t i : from.indices) to.indices.push_back(base + i);
}

void BuildRails(Scene& scene, Transform* table, int skin, float clothY) {
    const float innerX = M::kHalfLength + M::kCushionWidth, innerZ = M::kHalfWidth + M::kCushionWidth;
    const float outerX = innerX + M::kRailWidth, outerZ = innerZ + M::kRailWidth;
    const float top = clothY + M::kRailHeight, bottom = clothY - 0.9f;
    // The rails' sides in the wood of each skin's rail pictures (tools/artgen/table_art.cpp), a shade darker.
    const Color woods[4] = {Color::Bytes(92, 50, 26), Color::Bytes(40, 37, 37), Color::Bytes(118, 77, 37),
                            Color::Bytes(51, 31, 21)};
    auto wood = Material::Lit(woods[skin - 1]);
    wood->perPixelLighting = false;
    std::string id = std::to_string(skin);
    const float railMid = M::kRailWidth * 0.5f;
    for (int side : {-1, 1}) {
        Box(scene, table, "Rail long", {-outerX, bottom, side > 0 ? innerZ : -outerZ},
            {outerX, top, side > 0 ? outerZ : -innerZ}, wood);
        Box(scene, table, "Rail short", {side > 0 ? innerX : -outerX, bottom, -innerZ},
            {side > 0 ? outerX : -innerX, top, innerZ}, wood);
    }
    // Rail tops: the long-rail sprite on the first two, the short-rail one on the other two, with the
    // inlay line (the top of each picture) on the cushion side.
    const float y = top + 0.002f;
    FlatSprite(scene, table, "Rail top 1", "image/table/table_" + id + "_1", {0, y, -(innerZ + railMid)},
               {2 * outerX, M::kRailWidth}, 0, true, 0);
    FlatSprite(scene, table, "Rail top 2", "image/table/table_" + id + "_1", {0, y, innerZ + railMid},
               {2 * outerX, M::kRailWidth}, 180, true, 0);
    FlatSprite(scene, table, "Rail top 3", "image/table/table_" + id + "_2",
               {-(innerX + railMid), y + 0.001f, 0}, {2 * innerZ, M::kRailWidth}, 90, true, 1);
    FlatSprite(scene, table, "Rail top 4", "image/table/table_" + id + "_2",
               {innerX + railMid, y + 0.001f, 0}, {2 * innerZ, M::kRailWidth}, -90, true, 1);
    // Diamond sights: every eighth of the length and every quarter of the width, measured between the
    // cushion noses, on the middle of the rails.
    const float dy = y + 0.004f;
    const Vector2 size{0.34f, 0.34f};
    for (int i = -3; i <= 3; ++i)
        for (int side : {-1, 1})
            FlatSprite(scene, table, "Diamond", "image/table/diamond",
                       {i * M::kHalfLength / 4, dy, side * (innerZ + railMid)}, size, 0, true, 2);
    for (int i = -1; i <= 1; ++i)
        for (int side : {-1, 1})
            FlatSprite(scene, table, "Diamond", "image/table/diamond",
                       {side * (innerX + railMid), dy, i * M::kHalfWidth / 2}, size, 0, true, 2);
}

void BuildBall(Scene& scene, int number, Vector3 position, float scale, int skin) {
    GameObject* ball = scene.CreateObject("Ball" + std::to_string(number));
    ball->tag = "Ball";
    ball->transform().SetPosition(position);
    ball->transform().SetLocalScale({scale, scale, scale});
    GameObject* mesh = scene.CreateObject("Mesh", &ball->transform());
    float d = 2 * M::kBallRadius;
    mesh->transform().SetLocalScale({d, d, d});
    auto* r = mesh->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Sphere();
    const char* names[] = {"image/ball/ball_white", "image/ball/ball_yellow", "image/ball/ball_red",
                           "image/ball/ball_red"};
    bool blue = skin == 2 && number >= 2;
    r->material = Materials::Get(blue ? "image/table/ball_blue" : names[number]);

    // The shadow a ShadowFollow keeps under the ball.
    GameObject* shadow = scene.CreateObject("Shadow" + std::to_string(number));
    shadow->transform().SetPosition({position.x, M::kShadowY, position.z + 0.04f});
    shadow->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    float s = scale / 8.0f;
    shadow->transform().SetLocalScale({s * 0.464f, s * 0.48f, s * 0.48f});
    auto* sr = shadow->AddComponent<SpriteRenderer>();
    sr->sprite = "image/table/shadow";
    sr->size = {1.3f, 1.3f};
    sr->sortingOrder = 5;
}

}  // namespace

void BuildTableLook(Scene& scene, const TableLookOptions& options) {
    int skin = Mathf::Clamp(options.skin, 1, 4);
    float clothY = M::ClothY(options.fourBall);
    GameObject* table = scene.CreateObject("Table");
    Transform* t = &table->transform();

    // All the felt is one mesh on the cloth object, so the skin's cloth material covers the cushions too:
    // the bed's top as a fine grid (lit per vertex, for the lamp's falloff at little cost) and the four
    // cushions, a shade darker where they rise from the bed.
    const float cx = M::kHalfLength + M::kCushionWidth, cz = M::kHalfWidth + M::kCushionWidth;
    MeshData felt;
    Matrix4 bedScale = Matrix4::TRS({0, clothY, 0}, Quaternion::identity(), {2 * cx, 1, 2 * cz});
    Append(felt, Meshes::Plane(48, 24), bedScale, Color::white());
    const MeshData longCushion =
        CushionProfile(2 * cx, M::kCushionWidth, M::kCushionHeight, M::kRailHeight - 0.02f);
    const MeshData shortCushion =
        CushionProfile(2 * M::kHalfWidth, M::kCushionWidth, M::kCushionHeight, M::kRailHeight - 0.02f);
    struct Side {
        Vector3 nose;
        float yaw;  // turns the profile's "across" (+z) to point from the nose into the rail
        const MeshData* mesh;
        float length;
    };
    const Side sides[] = {{{0, clothY, M::kHalfWidth}, 0, &longCushion, 2 * M::kHalfLength},
                          {{0, clothY, -M::kHalfWidth}, 180, &longCushion, 2 * M::kHalfLength},
                          {{M::kHalfLength, clothY, 0}, 90, &shortCushion, 2 * M::kHalfWidth},
                          {{-M::kHalfLength, clothY, 0}, -90, &shortCushion, 2 * M::kHalfWidth}};
    for (const Side& side : sides) {
        Quaternion turn = Quaternion::Euler(0, side.yaw, 0);
        size_t first = felt.vertices.size();
        Append(felt, *side.mesh, Matrix4::TRS(side.nose, turn, {1, 1, 1}), Color(0.8f, 0.8f, 0.83f));
        // The felt's weave continues from the bed: texture by position on the table.
        for (size_t k = first; k < felt.vertices.size(); ++k) {
            Vector3 p = felt.vertices[k].position;
            felt.vertices[k].uv = {(p.x + cx) / (2 * cx), (p.z + cz) / (2 * cz)};
        }
        // The nose's shade on the cloth.
        GameObject* shade = scene.CreateObject("Cushion shade", t);
        shade->transform().SetLocalPosition(side.nose + turn * Vector3{0, 0.003f, -0.09f});
        shade->transform().SetLocalRotation(turn * Quaternion::Euler(90, 0, 0));
        auto* sr = shade->AddComponent<SpriteRenderer>();
        sr->sprite = "image/table/cushion_shade";
        sr->size = {side.length, 0.18f};
        sr->sortingOrder = 1;
    }

    // The cloth object spans the bed like a slab 0.3 deep whose top face (local y 0.5) is the playing
    // surface, so its transform is the table's cloth space; the felt goes into that space.
    GameObject* bed = scene.CreateObject("Cloth", t);
    bed->transform().SetLocalPosition({0, clothY - 0.15f, 0});
    bed->transform().SetLocalScale({2 * cx, 0.3f, 2 * cz});
    const Vector3 origin{0, clothY - 0.15f, 0}, size{2 * cx, 0.3f, 2 * cz};
    for (Vertex& v : felt.vertices) {
        Vector3 p = v.position - origin;
        v.position = {p.x / size.x, p.y / size.y, p.z / size.z};
        v.normal = Vector3::Scale(v.normal, size).Normalized();  // undone by the slab's scale when drawn
    }
    auto* bedRenderer = bed->AddComponent<MeshRenderer>();
    bedRenderer->mesh = std::make_shared<Mesh>(std::move(felt));
    bedRenderer->material = Materials::Get("image/table/pool_land_" + std::to_string(skin));

    BuildRails(scene, t, skin, clothY);

    const float y = M::kBallY, scale = M::BallScale(options.fourBall);
    if (options.fourBall) {
        BuildBall(scene, 0, {-5, y, -1.25f}, scale, skin);
        BuildBall(scene, 1, {7.5f, y, 0}, scale, skin);
        BuildBall(scene, 2, {5, y, 0}, scale, skin);
        BuildBall(scene, 3, {-5, y, 0}, scale, skin);
    } else {
        BuildBall(scene, 0, {-5, y, -1.25f}, scale, skin);
        BuildBall(scene, 1, {-5, y, 0}, scale, skin);
        BuildBall(scene, 2, {5, y, 0}, scale, skin);
    }

    // The table lamp: a key light from above and slightly in front, so each ball shows its highlight
    // off-centre, and a soft fill from the other side.
    GameObject* key = scene.CreateObject("Table Light");
    key->transform().SetRotation(Quaternion::Euler(62, 25, 0));
    auto* k = key->AddComponent<Light>();
    k->intensity = 0.5f;
    // The lamp over the table: brightest at the centre, falling off towards the rails.
    GameObject* lamp = scene.CreateObject("Lamp");
    lamp->transform().SetPosition({0, clothY + 9.0f, 0});
    auto* l = lamp->AddComponent<Light>();
    l->type = LightType::Point;
    l->range = 22.0f;
    l->intensity = 0.7f;
    l->color = Color(1.0f, 0.97f, 0.9f);
    GameObject* fill = scene.CreateObject("Fill Light");
    fill->transform().SetRotation(Quaternion::Euler(50, 200, 0));
    auto* f = fill->AddComponent<Light>();
    f->intensity = 0.2f;
    f->color = Color(0.9f, 0.93f, 1.0f);

    // Straight down over the table centre, the long axis across the screen.
    GameObject* camGo = scene.CreateObject("Main Camera");
    camGo->tag = "MainCamera";
    if (options.closeUp) {
        camGo->transform().SetPosition({-8.5f, clothY + 2.6f, -7.0f});
        camGo->transform().SetRotation(Quaternion::Euler(28, 35, 0));
    } else {
        camGo->transform().SetPosition({0, clothY + 21.0f, 0});
        camGo->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    }
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 100;
    cam->backgroundColor = Color::Bytes(24, 22, 22);
}
