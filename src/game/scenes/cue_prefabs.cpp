/*
 * Builds cue models from turned pieces laid end to end along +z, with colours and trim taken from
 * a table row chosen by the cue index. BuildCueModel makes a root that carries CueMgr and a child
 * that holds the pieces. Compensate gives that child the inverse of the row's fitting, so the two
 * cancel once the root is fitted. RegisterCuePrefabs puts the builder behind ten resource names.
 */
#include "game/scenes/cue_prefabs.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/resources.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/physics/cue_ani.h"
#include "game/physics/cue_mgr.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xD4AF37 gives 212/255, 175/255 and
// 55/255, about 0.83, 0.69 and 0.22.
Color Hex(unsigned v) {
    return {((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f, 1};
}

struct Look {
    unsigned tip, ferrule, shaft, joint, forearm, ring, wrap, sleeve;
    int rings;         // decorative rings on the forearm
    bool stripedWrap;  // a wrap of alternating bands
    bool shimmer;      // a moving sheen on the sleeve
};

// One look per catalogue row: the standard maple cue up to the gold one.
constexpr std::array<Look, 10> kLooks{{
    {0x3B5BA5, 0xF4EFE2, 0xE3C68F, 0x202020, 0x6B3A1E, 0xD9D9D9, 0x1E1E1E, 0x6B3A1E, 0, false, false},
    {0x2F4F8F, 0xF4EFE2, 0xE6CC98, 0xB0B4BA, 0x1F4E79, 0xFFFFFF, 0x2D2D2D, 0x163A5C, 1, false, false},
    {0x3B5BA5, 0xF7F2E6, 0xEAD3A2, 0x151515, 0x0F6B4F, 0xF2C14E, 0x0B3D2E, 0x0F6B4F, 2, true, false},
    {0x8C2D19, 0xF4EFE2, 0xDDBB80, 0x303030, 0x8E1B1B, 0x111111, 0x3A0D0D, 0x8E1B1B, 1, true, false},
    {0x2B2B6B, 0xF4EFE2, 0xE3C68F, 0xC0C0C0, 0x4B2C6F, 0xE0D0FF, 0x23163A, 0x4B2C6F, 3, false, false},
    {0x3B5BA5, 0xFAF7EE, 0xE9CF9C, 0x101010, 0x0D0D0D, 0xE64A19, 0xE64A19, 0x0D0D0D, 2, true, false},
    {0x14507A, 0xF4EFE2, 0xE0C28A, 0xD4AF37, 0x005F73, 0x94D2BD, 0x0A2F3A, 0x005F73, 4, true, false},
    {0x3B3B3B, 0xFFFFFF, 0xEBD5A8, 0xE8E8E8, 0x2B1A10, 0xE8E8E8, 0x111111, 0x2B1A10, 3, false, true},
    {0x505A66, 0xFFFFFF, 0xEFE0C0, 0xDADFE4, 0x8A939C, 0xF5F7FA, 0x3E4650, 0xB8C0C8, 4, true, true},
    {0x7A4B00, 0xFFF8E7, 0xF0DCA8, 0xFFD700, 0xB8860B, 0xFFF1A8, 0x5C3D00, 0xD4A017, 5, true, true},
}};

std::shared_ptr<engine::Material> Lacquer(unsigned rgb, float specular = 0.35f) {
    auto m = engine::Material::Lit(Hex(rgb));
    m->specular = specular;
    m->shininess = 48;
    return m;
}

// A turned piece along +z from z0 to z1, its radius going from r0 to r1.
engine::MeshRenderer* Piece(Transform* parent, const char* name, float z0, float z1, float r0, float r1,
                            std::shared_ptr<engine::Material> mat, bool onePart = false) {
    GameObject* go = GameObject::Create(name, parent);
    // The piece is centred on its span and only the mesh's y is stretched, so the radii stay as
    // given: the tip, from 0 to 0.035, gets centre 0.0175 and length 0.035.
    go->transform().SetLocalPosition({0, 0, (z0 + z1) / 2});
    go->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));  // the mesh's +y along +z
    go->transform().SetLocalScale({1, z1 - z0, 1});
    engine::MeshData data = engine::Meshes::Frustum(r0, r1, 28);
    if (onePart) data.subMeshes.clear();
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = std::make_shared<engine::Mesh>(std::move(data));
    r->material = std::move(mat);
    return r;
}

// Undoes the row's fitting, so that every model ends up in the same place under the stick.
void Compensate(Transform& model, int iCue) {
    // The fitting takes x to P + R * (S * x), so its inverse subtracts P, turns back and then
    // divides by S. An unfitted row counts as scale 10 with no turn or offset; keepPosition drops
    // the offset alone.
    const CueFit f = CueMgr::Fit(iCue);
    const Vector3 P = f.fitted && !f.keepPosition ? f.position : Vector3{};
    const Vector3 S = f.fitted ? f.scale : Vector3{10, 10, 10};
    const Quaternion R = f.fitted ? Quaternion::Euler(f.euler) : Quaternion::identity();
    const Quaternion Ri = Quaternion::Inverse(R);
    // With no turn, P.z = 5 and a scale of 10, the model sits at z = -0.5. No component of the
    // scale may be zero.
    const Vector3 p = Ri * -P;
    model.SetLocalPosition({p.x / S.x, p.y / S.y, p.z / S.z});
    model.SetLocalRotation(Ri);
    Vector3 s;
    // A transform scales before it turns, but the inverse needs the division after the turn. So
    // each model axis takes the divisor of the axis it lands on: with a quarter turn about x and S
    // = (1, 2, 3), y lands on z and s.y becomes 1/3. This holds only for fittings turned by right
    // angles.
    for (int i = 0; i < 3; ++i) {
        Vector3 e{i == 0 ? 1.0f : 0, i == 1 ? 1.0f : 0, i == 2 ? 1.0f : 0};
        const Vector3 v = Ri * e;
        const int axis = std::fabs(v.x) > 0.5f ? 0 : (std::fabs(v.y) > 0.5f ? 1 : 2);
        (i == 0 ? s.x : i == 1 ? s.y : s.z) = 1.0f / S[axis];
    }
    model.SetLocalScale(s);
}

}  // namespace

GameObject* BuildCueModel(int iCue, Transform* parent) {
    // An index outside 0 to 9 gets the look of row 0, but the object's name, m_iIndex and the
    // fitting lookup still use the index as given.
    const Look& k = kLooks[static_cast<size_t>(iCue < 0 || iCue > 9 ? 0 : iCue)];
    GameObject* root = GameObject::Create("Cue_" + std::to_string(iCue), parent);
    root->AddComponent<CueMgr>()->m_iIndex = iCue;
    GameObject* model = GameObject::Create("Model", &root->transform());
    Compensate(model->transform(), iCue);
    Transform* m = &model->transform();

    // Radii in the stick's units: a 13 mm tip and a 30 mm butt on a 61.5 mm ball of diameter 0.433.
    Piece(m, "Tip", 0.0f, 0.035f, 0.040f, 0.044f, Lacquer(k.tip, 0.05f));
    Piece(m, "Ferrule", 0.035f, 0.19f, 0.045f, 0.046f, Lacquer(k.ferrule, 0.5f));
    Piece(m, "Shaft", 0.19f, 5.2f, 0.046f, 0.064f, Lacquer(k.shaft, 0.3f));
    Piece(m, "Joint", 5.2f, 5.32f, 0.066f, 0.066f, Lacquer(k.joint, 0.8f));
    Piece(m, "Forearm", 5.32f, 7.45f, 0.066f, 0.08f, Lacquer(k.forearm, 0.45f));
    for (int i = 0; i < k.rings; ++i) {
        const float z = 5.6f + i * (1.6f / std::max(1, k.rings));
        // Follows the forearm's taper but stands slightly proud of it, or the ring would be
        // buried: at z = 5.6 its radius is about 0.0693 against 0.0678 for the wood.
        const float r = 0.0665f + (z - 5.32f) / (7.45f - 5.32f) * 0.0135f + 0.001f;
        Piece(m, "Ring", z, z + 0.05f, r, r, Lacquer(k.ring, 0.7f));
    }
    Piece(m, "Ring", 7.45f, 7.52f, 0.081f, 0.081f, Lacquer(k.ring, 0.7f));
    // The wrap: plain linen, or bands of the wrap and ring colours.
    const float w0 = 7.52f, w1 = 9.3f;
    if (k.stripedWrap) {
        const int bands = 12;
        for (int i = 0; i < bands; ++i) {
            // Each of the 12 bands is about 0.148 long and ends where the next begins; the radii
            // follow the same taper as the plain wrap.
            const float a = w0 + (w1 - w0) * i / bands, b = w0 + (w1 - w0) * (i + 1) / bands;
            const float ra = 0.081f + (a - w0) / (w1 - w0) * 0.006f,
                        rb = 0.081f + (b - w0) / (w1 - w0) * 0.006f;
            Piece(m, "Wrap", a, b, ra, rb, Lacquer(i % 2 ? k.ring : k.wrap, 0.1f));
        }
    } else {
        Piece(m, "Wrap", w0, w1, 0.081f, 0.087f, Lacquer(k.wrap, 0.05f));
    }
    Piece(m, "Ring", w1, w1 + 0.07f, 0.088f, 0.088f, Lacquer(k.ring, 0.7f));
    // The sleeve fills what is left before the bumper, so a change to kCueLength alters the length
    // of this piece alone.
    engine::MeshRenderer* sleeve =
        Piece(m, "Sleeve", w1 + 0.07f, kCueLength - 0.1f, 0.088f, 0.092f, Lacquer(k.sleeve, 0.6f), k.shimmer);
    Piece(m, "Bumper", kCueLength - 0.1f, kCueLength, 0.09f, 0.08f, Lacquer(0x101010, 0.1f));
    if (k.shimmer) {
        // A second pass of moving sheen over the sleeve.
        auto sheen = engine::Material::Unlit(Color(1, 1, 1, 0.35f), "image/fx/guide_line");
        sheen->mainTextureScale = {1, 1};
        sleeve->extraMaterials.push_back(sheen);
        auto* ani = sleeve->gameObject().AddComponent<CueAni>();
        ani->meshRenderer = sleeve;
        ani->speed = 0.5f;
    }
    return root;
}

void RegisterCuePrefabs() {
    // The index is captured by value, so each builder keeps its own after the loop ends.
    for (int i = 0; i < 10; ++i)
        engine::Resources::RegisterPrefab("prefab/Cue/Cue_" + std::to_string(i),
                                          [i](Transform* parent) { return BuildCueModel(i, parent); });
}
