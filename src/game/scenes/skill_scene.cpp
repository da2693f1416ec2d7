/*
 * Two entry points add the objects and widgets of the skills to a Game scene that already has its
 * balls, its GameManager and, for the match screen, its seat panels. BuildTableSkills hangs zones,
 * auras and arrows on the balls, then makes free-standing sets (shards, jet, sparks, blade) whose
 * components receive pointers to the parts they drive. With `visuals` off the components and
 * colliders are still made, but meshes, sprites and particles are not. BuildSkillHud makes one
 * selector and, for each panel given, an energy bar and a power gauge fed through the panel's
 * onEnergy and onPower callbacks. A press on a full gauge's button runs through to
 * SkillItemMgr::Instance, which opens the selector for that seat.
 */
#include "game/scenes/skill_scene.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/core/table_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/match/table_world.h"
#include "game/physics/ball_collision.h"
#include "game/physics/ball_crash.h"
#include "game/physics/energy.h"
#include "game/physics/follow_ball_trail.h"
#include "game/physics/follow_jetpack.h"
#include "game/physics/move_blade.h"
#include "game/physics/my_gage.h"
#include "game/physics/skill_item.h"
#include "game/physics/skill_item_mgr.h"
#include "game/scenes/scene_widgets.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Scene;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using M = TableGeometry;

namespace {

constexpr int kZoneLayer = 13;  // the pick-up zones: found by the placement ray only

// ---------------------------------------------------------------------------------------------------------
// Table side

struct Burst {
    // The callers name these fields in designated initialisers, which C++ accepts only in
    // declaration order, so moving a field breaks them. endSize is a factor on size, not a size:
    // the smoke's 0.3 with 2.2 ends at 0.66.
    float speed, lifetime, size, endSize;
    Color from, to;
    // A steady emitter sets rate and leaves burst at 0. A single puff sets burst, turns loop off
    // and gives a short duration.
    float rate = 0;
    int burst = 0;
    float cone = 180;
    float gravity = 0;
    bool loop = true;
    float duration = 1;
};

// Makes a child object with one emitter set up from b and hands it back, so the caller can store
// it in a component or start it by itself.
engine::ParticleSystem* Particles(Scene& scene, const char* name, Transform* parent, const Burst& b,
                                  const std::string& texture = "image/fx/particle") {
    GameObject* go = scene.CreateObject(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->startSpeed = b.speed;
    ps->startLifetime = b.lifetime;
    ps->startSize = b.size;
    ps->endSizeFactor = b.endSize;
    ps->startColor = b.from;
    ps->endColor = b.to;
    ps->emissionRate = b.rate;
    ps->burstCount = b.burst;
    ps->coneAngle = b.cone;
    ps->gravity = b.gravity;
    ps->loop = b.loop;
    ps->duration = b.duration;
    // Off by default: the flames and the spark trail are handed to components to start. Effects
    // that nobody else starts turn this back on through the returned pointer.
    ps->playOnAwake = false;
    // A cap well above what is used here: the densest steady emitter, the jet's fire, keeps about
    // 320 * 0.38 = 122 particles alive.
    ps->maxParticles = 800;
    // The material stays white, so the colour comes from startColor and endColor alone.
    ps->material = engine::Material::Unlit(Color::white(), texture, engine::BlendMode::Additive);
    return ps;
}

// A sprite object standing upright in its parent's frame; callers that want it lying on the cloth
// turn it or its parent by 90 degrees about x.
engine::SpriteRenderer* Flat(Scene& scene, const char* name, Transform* parent, const std::string& sprite,
                             Vector2 size, Color c, bool additive, int order) {
    GameObject* go = scene.CreateObject(name, parent);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = size;
    sr->color = c;
    sr->sortingOrder = order;
    // Only additive sprites get a material of their own, white so that sr->color remains the one
    // tint. The others keep the renderer's default.
    if (additive) {
        sr->material = engine::Material::Unlit(Color::white(), sprite, engine::BlendMode::Additive);
        sr->material->lit = false;
    }
    return sr;
}

// A rough chunk of ball: an octahedron pulled out of shape, with flat faces so it glints as it turns.
std::shared_ptr<engine::Mesh> ShardMesh(engine::Random& rnd) {
    // The points come in opposite pairs: 0 and 1 on x, 2 and 3 on y, 4 and 5 on z. The face table
    // below relies on this order.
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    Vector3 v[6];
    // A point lies 0.35 to 0.75 out along its axis, then shifts by up to 0.15 on each coordinate.
    // On its own axis it keeps at least 0.35 - 0.15 = 0.2, so it never crosses the centre.
    for (int i = 0; i < 6; ++i)
        v[i] = axes[i] * rnd.Range(0.35f, 0.75f) +
               Vector3{rnd.Range(-0.15f, 0.15f), rnd.Range(-0.15f, 0.15f), rnd.Range(-0.15f, 0.15f)};
    // Each face takes one point from each pair, which gives the eight octants and a closed shape.
    const int faces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                             {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
    engine::MeshData m;
    for (const auto& f : faces) {
        const Vector3 a = v[f[0]], b = v[f[1]], c = v[f[2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        // a + b + c points from the centre towards the face, so a normal with a negative dot
        // against it looks inwards and is turned round.
        if (Vector3::Dot(n, a + b + c) < 0) n = -n;
        n = n.Normalized();
        // Every face gets three vertices of its own, 24 in all. Sharing the six points would force
        // one normal per point and lose the flat facets.
        const auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({a, n, {0, 0}});
        m.vertices.push_back({b, n, {1, 0}});
        m.vertices.push_back({c, n, {0, 1}});
        // Keeps the winding in step with the normal: if the normal was flipped above, the last two
        // indices swap. For the unbent face {0, 2, 4} the cross product is (1, 1, 1), already
        // outward, so the order stays as it is.
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) >= 0)
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
        else
            m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
    }
    return std::make_shared<engine::Mesh>(std::move(m));
}

// Builds the pieces that stand in for a broken ball, parked out of sight with BallCrash on their
// common parent.
void BuildShardSet(Scene& scene, float ballRadius, bool visuals) {
    auto& world = engine::physics::PhysicsScene::Get().World();
    // The shards start crowded together inside the space of one ball and overlap each other.
    // Without these two rules the solver would shove them apart and they would knock the balls
    // about.
    world.IgnoreLayerCollision(BallCrash::kLayer, TableLayers::kBall);
    world.IgnoreLayerCollision(BallCrash::kLayer, BallCrash::kLayer);
    GameObject* set = scene.CreateObject("BallCrash");
    // Far off the table, where the set waits until BallCrash brings it to a break and where it
    // goes back afterwards.
    set->transform().SetPosition({-5000, -5000, 5000});
    // A fixed seed gives the same shards on each build. Poses, scales and mesh points all draw
    // from this one generator in turn, so adding or dropping a draw changes the shards that
    // follow.
    engine::Random rnd(0x5a4d);
    for (int i = 0; i < BallCrash::kShards; ++i) {
        // Out and a little up, around the ball, each shard's forward pointing away from the centre.
        const float yaw = 36.0f * i + rnd.Range(-10.0f, 10.0f);
        const float pitch = -rnd.Range(12.0f, 40.0f);
        const Quaternion rot = Quaternion::Euler(pitch, yaw, rnd.Range(0.0f, 360.0f));
        GameObject* shard = scene.CreateObject("Shard", &set->transform());
        shard->layer = BallCrash::kLayer;
        shard->tag = "Shard";
        shard->transform().SetLocalRotation(rot);
        // The centre sits at 0.45 of the ball's radius and the collider below reaches 0.32
        // further, so a shard starts within 0.77 of the radius, inside the ball it replaces.
        shard->transform().SetLocalPosition(rot * Vector3::forward() * (ballRadius * 0.45f));
        auto* rb = shard->AddComponent<engine::physics::Rigidbody>();
        engine::physics::Body& b = rb->body();
        b.SetMass(2.2f);
        b.SetDrag(1.4f);
        b.SetAngularDrag(1.5f);
        // Kinematic and without gravity, the shards hold their places while parked; otherwise they
        // would fall away from the set before it is needed.
        b.SetKinematic(true);
        b.SetUseGravity(false);
        auto* sphere = shard->AddComponent<engine::physics::SphereCollider>();
        sphere->SetRadius(ballRadius * 0.32f);
        sphere->SetMaterial({.dynamicFriction = 0.4f, .bounciness = 0.5f});
        // Body and collider are complete by now, so the shards fly the same way in a scene that
        // draws nothing.
        if (!visuals) continue;
        // The mesh sits on a child of its own, which keeps its uneven scale off the shard's
        // collider.
        GameObject* art = scene.CreateObject("Mesh", &shard->transform());
        const float s = ballRadius * rnd.Range(1.3f, 1.8f);
        art->transform().SetLocalScale({s, s * rnd.Range(0.6f, 1.0f), s * rnd.Range(0.7f, 1.1f)});
        auto* mr = art->AddComponent<engine::MeshRenderer>();
        mr->mesh = ShardMesh(rnd);
        auto mat = engine::Material::Lit(Color::white());
        mat->specular = 0.9f;
        mat->shininess = 48;
        mat->doubleSided = true;
        mr->material = mat;
    }
    // BallCrash is handed no pointers here. It goes on last, when all the shards are already
    // children of its object; keep that order.
    set->AddComponent<BallCrash>();
}

// Without visuals only m_view is set. The nozzle and both flames keep their defaults, so
// FollowJetpack must not count on them.
void BuildJet(Scene& scene, float ballRadius, bool visuals) {
    GameObject* go = scene.CreateObject("FollowJetpack");
    auto* jet = go->AddComponent<FollowJetpack>();
    GameObject* view = scene.CreateObject("View", &go->transform());
    jet->m_view = view;
    if (!visuals) return;
    // The flame leaves along the jet's local +x: behind the ball.
    GameObject* nozzle = scene.CreateObject("Nozzle", &view->transform());
    // Just outside the ball's surface, 0.05 of a radius clear of it.
    nozzle->transform().SetLocalPosition({ballRadius * 1.05f, 0, 0});
    // Cones and particles are built along local +y; a turn of -90 degrees about z carries +y to
    // +x, the way the flame has to leave.
    nozzle->transform().SetLocalRotation(Quaternion::Euler(0, 0, -90));
    jet->m_mesh = nozzle;
    for (int layer = 0; layer < 2; ++layer) {
        GameObject* cone = scene.CreateObject(layer ? "Core" : "Flame", &nozzle->transform());
        const float w = ballRadius * (layer ? 0.8f : 1.4f), len = ballRadius * (layer ? 2.4f : 4.2f);
        // Moving the cone out by half its length puts its near end at the nozzle, taking the mesh
        // as one unit tall and centred on its origin. Change len and this follows.
        cone->transform().SetLocalPosition({0, len / 2, 0});
        cone->transform().SetLocalScale({w, len, w});
        auto* mr = cone->AddComponent<engine::MeshRenderer>();
        mr->mesh = std::make_shared<engine::Mesh>(engine::Meshes::Frustum(1, 0.05f, 20));
        mr->material =
            engine::Material::Unlit(layer ? Color(1, 0.8f, 0.4f, 0.75f) : Color(1, 0.32f, 0.05f, 0.55f), "",
                                    engine::BlendMode::Additive);
        mr->sortingOrder = 8;
    }
    // At speed 7 for 0.38 s the fire reaches about 2.7 units behind the nozzle.
    jet->m_particleFire = Particles(scene, "Fire", &nozzle->transform(),
                                    {.speed = 7,
                                     .lifetime = 0.38f,
                                     .size = 0.62f,
                                     .endSize = 0.15f,
                                     .from = Color(1, 0.85f, 0.45f, 1),
                                     .to = Color(1, 0.15f, 0.02f, 0),
                                     .rate = 320,
                                     .cone = 9});
    // Smoke hangs under the fire and no pointer to it is kept, so FollowJetpack can reach it only
    // by way of m_particleFire.
    Particles(scene, "Smoke", &jet->m_particleFire->transform(),
              {.speed = 4,
               .lifetime = 0.8f,
               .size = 0.3f,
               .endSize = 2.2f,
               .from = Color(0.5f, 0.3f, 0.25f, 0.35f),
               .to = Color(0.2f, 0.2f, 0.2f, 0),
               .rate = 60,
               .cone = 16});
    // A second, blue flame in a field of its own, so the component can run either one. It is much
    // shorter: 1.8 * 0.28 is about 0.5 units.
    jet->m_particleReadyFire = Particles(scene, "ReadyFire", &nozzle->transform(),
                                         {.speed = 1.8f,
                                          .lifetime = 0.28f,
                                          .size = 0.34f,
                                          .endSize = 0.1f,
                                          .from = Color(0.55f, 0.8f, 1, 1),
                                          .to = Color(0.2f, 0.3f, 1, 0),
                                          .rate = 110,
                                          .cone = 22});
}

void BuildSparkTrail(Scene& scene, bool visuals) {
    GameObject* go = scene.CreateObject("FollowBallTrail");
    auto* trail = go->AddComponent<FollowBallTrail>();
    GameObject* view = scene.CreateObject("View", &go->transform());
    trail->m_view = view;
    if (!visuals) return;
    // The sparks fly along the trail's local +z: up and back from the ball.
    GameObject* emitter = scene.CreateObject("Emitter", &view->transform());
    // Turns the emitter's +y axis onto local +z, the direction the sparks are to take;
    // FollowBallTrail then only has to turn the parent.
    emitter->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    trail->m_particle = Particles(scene, "Sparks", &emitter->transform(),
                                  {.speed = 5.5f,
                                   .lifetime = 0.5f,
                                   .size = 0.22f,
                                   .endSize = 0.3f,
                                   .from = Color(1, 0.95f, 0.6f, 1),
                                   .to = Color(1, 0.35f, 0.05f, 0),
                                   .rate = 170,
                                   .cone = 32,
                                   .gravity = 14});
}

// Nested as view, flat, picture: the view is shown and hidden, the flat lays the picture down, and
// the picture alone is scaled by MoveBlade.
void BuildBlade(Scene& scene, float ballRadius, bool visuals) {
    GameObject* go = scene.CreateObject("MoveBlade");
    auto* blade = go->AddComponent<MoveBlade>();
    GameObject* view = scene.CreateObject("View", &go->transform());
    blade->m_view = view;
    GameObject* flat = scene.CreateObject("Flat", &view->transform());
    // The object follows the ball's centre, so 0.9 of a radius down puts the picture a tenth of a
    // radius above the cloth and keeps the two from coinciding.
    flat->transform().SetLocalPosition({0, -ballRadius * 0.9f, 0});
    flat->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    GameObject* picture = scene.CreateObject("Blade", &flat->transform());
    // Starts at nothing and grows to MoveBlade::kScale once the skill is armed. It is set before
    // the visuals check because MoveBlade needs m_trans even when nothing is drawn.
    picture->transform().SetLocalScale({0, 0, 0});
    blade->m_trans = &picture->transform();
    if (!visuals) return;
    // Order 5 against the saw's 6 keeps the glow underneath it.
    Flat(scene, "Glow", &picture->transform(), "image/fx/glow", {4.2f, 4.2f}, Color(1, 0.42f, 0.08f, 0.75f),
         true, 5);
    Flat(scene, "Saw", &picture->transform(), "image/fx/blade", {2.8f, 2.8f}, Color::white(), false, 6);
    // Parented to the view, not the picture, so the growing scale does not touch the sparks. No
    // pointer is kept, hence playOnAwake.
    Particles(scene, "Sparks", &view->transform(),
              {.speed = 3.2f,
               .lifetime = 0.35f,
               .size = 0.1f,
               .endSize = 0.3f,
               .from = Color(1, 0.7f, 0.3f, 1),
               .to = Color(1, 0.1f, 0.05f, 0),
               .rate = 90,
               .cone = 75,
               .gravity = 12})
        ->playOnAwake = true;
}

// The aura of an armed ball: a blue crackle and a glow around it. Children of the ball scale with it.
void BuildAura(Scene& scene, BallCollision& ball, bool visuals) {
    GameObject* aura = scene.CreateObject("SkillEff", &ball.transform());
    // Switched off before its children are added, so the crackle, which plays on awake, does not
    // start until the ball turns the aura on.
    aura->SetActive(false);
    ball.m_SkillEff = aura;
    if (!visuals) return;
    // Sizes here are in the ball's own units: at scale 8 the 0.16 glow spans 1.28 units, and at
    // scale 11, after the grow skill, 1.76.
    auto* glow = Flat(scene, "Glow", &aura->transform(), "image/fx/glow", {0.16f, 0.16f},
                      Color(0.4f, 0.7f, 1, 0.9f), true, 7);
    glow->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    Particles(scene, "Crackle", &aura->transform(),
              {.speed = 1.3f,
               .lifetime = 0.35f,
               .size = 0.16f,
               .endSize = 0.1f,
               .from = Color(0.7f, 0.9f, 1, 1),
               .to = Color(0.2f, 0.35f, 1, 0),
               .rate = 160})
        ->playOnAwake = true;
}

// Four arrows around the ball, flat on the cloth (the ball turns its arrow canvas to the viewer).
void BuildArrows(Scene& scene, BallCollision& ball) {
    GameObject* canvas = ball.m_canvasArrow;
    if (!canvas) return;
    // Dividing by the ball's scale cancels the parent's: at scale 8 the distance 0.72 becomes 0.09
    // locally and 0.72 again on the table.
    const float local = 1.0f / ball.m_fBallScale;  // children scale with the ball
    const float d = 0.72f * local, s = 0.8f * local;
    for (int i = 0; i < 4; ++i) {
        auto* sr = Flat(scene, "Arrow", &canvas->transform(), "image/fx/move_arrow", {s, s},
                        Color(1, 1, 1, 0.92f), false, 9);
        const float a = 90.0f * i;
        const float rad = a * engine::Mathf::Deg2Rad;
        // For i = 0 to 3 the places are (0, d), (-d, 0), (0, -d) and (d, 0). The turn by the same
        // angle below carries each sprite's up along, so it points away from the ball.
        sr->transform().SetLocalPosition({-std::sin(rad) * d, std::cos(rad) * d, 0});
        sr->transform().SetLocalRotation(Quaternion::Euler(0, 0, a));
    }
}

void BuildZone(Scene& scene, BallCollision& ball) {
    GameObject* zone = scene.CreateObject("BallZone", &ball.transform());
    zone->tag = "ballZone";
    zone->layer = kZoneLayer;
    auto* sphere = zone->AddComponent<engine::physics::SphereCollider>();
    // A trigger is overlapped without pushing back, so a zone this much larger than its ball does
    // not disturb the balls around it.
    sphere->SetTrigger(true);
    sphere->SetRadius(M::kBallRadius * 1.8f);  // in the ball's units: nearly twice the ball
    sphere->Refresh();
}

// Fills the two effect slots used here with one-shot bursts that start by themselves. An empty
// slot is passed over.
void BuildEffects(Scene& scene, GameManager& gm) {
    if (GameObject* e = gm.m_eff[2])
        Particles(scene, "Shine", &e->transform(),
                  {.speed = 2.6f,
                   .lifetime = 0.45f,
                   .size = 0.3f,
                   .endSize = 0.05f,
                   .from = Color(1, 1, 0.85f, 1),
                   .to = Color(1, 0.75f, 0.3f, 0),
                   .burst = 26,
                   .loop = false,
                   .duration = 0.05f})
            ->playOnAwake = true;
    // Three layers of one blast: a flash that stands still and is gone after 0.18 s, fire reaching
    // about 6.5 * 0.6 = 3.9 units, and fast embers that gravity pulls down.
    if (GameObject* e = gm.m_eff[4]) {
        Particles(scene, "Flash", &e->transform(),
                  {.speed = 0,
                   .lifetime = 0.18f,
                   .size = 3.2f,
                   .endSize = 1.6f,
                   .from = Color(1, 0.8f, 0.55f, 0.7f),
                   .to = Color(1, 0.6f, 0.2f, 0),
                   .burst = 2,
                   .loop = false,
                   .duration = 0.05f})
            ->playOnAwake = true;
        Particles(scene, "Fire", &e->transform(),
                  {.speed = 6.5f,
                   .lifetime = 0.6f,
                   .size = 0.55f,
                   .endSize = 0.15f,
                   .from = Color(1, 0.55f, 0.2f, 0.85f),
                   .to = Color(0.9f, 0.15f, 0.02f, 0),
                   .burst = 70,
                   .loop = false,
                   .duration = 0.05f})
            ->playOnAwake = true;
        Particles(scene, "Embers", &e->transform(),
                  {.speed = 11,
                   .lifetime = 0.9f,
                   .size = 0.12f,
                   .endSize = 0.4f,
                   .from = Color(1, 0.9f, 0.5f, 1),
                   .to = Color(1, 0.3f, 0.05f, 0),
                   .burst = 70,
                   .gravity = 6,
                   .loop = false,
                   .duration = 0.05f},
                  "image/fx/spark")
            ->playOnAwake = true;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Match screen side

using engine::Image;
using engine::RectTransform;
using engine::Text;

// Serves as anchor and as pivot. Mind the argument order: Box takes anchor and pivot before
// position and size, RectTransform::Create takes them after.
const Vector2 kCentre{0.5f, 0.5f};

using scene_ui::Box;
using scene_ui::Label;

// The skill's mark (the pictures the build draws), on a dark disc.
void Icon(Transform* parent, int skill) {
    Box("Back", parent, kCentre, kCentre, {}, {74, 74}, Color(0.05f, 0.06f, 0.09f, 0.9f), "image/fx/glow");
    // The skill index picks the picture, so skill 2 loads image/fx/skill_2.
    Box("Mark", parent, kCentre, kCentre, {}, {72, 72}, Color::white(),
        "image/fx/skill_" + std::to_string(skill));
}

// One row of the selector, hung from the panel's top edge at y. It wires the parts into SkillItem,
// which fills in the texts and the state later.
SkillItem* BuildItem(Transform* panel, int skill, float y) {
    const Vector2 size{420, 92};
    RectTransform* rt =
        RectTransform::Create("SkillItem" + std::to_string(skill), panel, {0, y}, size, {0.5f, 1}, {0.5f, 1});
    GameObject* go = &rt->gameObject();
    Transform* t = &go->transform();
    Image* back = Box("Back", t, kCentre, kCentre, {}, size, Color::white(), "image/ui/button_gray");
    back->raycastTarget = true;
    auto* item = go->AddComponent<SkillItem>();
    item->m_sprBack = {"image/ui/button_gray", "image/ui/button_blue"};
    item->m_imgBack = back;
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = back;
    item->m_button = button;
    Transform* b = &back->transform();
    RectTransform* iconRt = RectTransform::Create("Icon", b, {50, 0}, {74, 74}, {0, 0.5f}, kCentre);
    Icon(&iconRt->transform(), skill);
    // SkillItem wants an Image for its icon, but Icon has already drawn the picture as child
    // boxes, so this one is fully transparent.
    item->m_imgIcon = iconRt->gameObject().AddComponent<Image>();
    item->m_imgIcon->color = Color(0, 0, 0, 0);
    // Same spot as the icon and created after it, so the lock is drawn over the skill's mark.
    item->m_imgLock = Box("Lock", b, {0, 0.5f}, kCentre, {50, 0}, {60, 60}, Color::white(), "image/ui/lock");
    // Anchored at the button's centre with a left pivot, so pos is where the text begins. At x =
    // -110 on a 420 wide button that is 100 from the left edge, clear of the icon, which ends at
    // 87.
    auto text = [&](const char* name, Vector2 pos, Vector2 box, int fontSize, Color c) {
        auto* txt =
            RectTransform::Create(name, b, pos, box, kCentre, {0, 0.5f})->gameObject().AddComponent<Text>();
        txt->fontSize = fontSize;
        txt->alignment = engine::TextAnchor::MiddleLeft;
        txt->color = c;
        txt->bold = true;
        txt->horizontalOverflow = Text::Overflow::Overflow;
        // Lets a press on the text fall through to the button's back, the graphic that takes
        // presses.
        txt->raycastTarget = false;
        return txt;
    };
    item->m_txtName = text("Name", {-110, 16}, {300, 40}, 30, Color::white());
    item->m_txtLevel = text("Level", {-110, -22}, {110, 30}, 24, Color::white());
    item->m_imgCoin = Box("Coin", b, kCentre, kCentre, {44, -22}, {28, 28}, Color::white(), "image/ui/coin");
    item->m_txtCoin = text("Price", {64, -22}, {140, 30}, 24, Color(1, 0.85f, 0.35f, 1));
    // The balloon comes in over the button from its right.
    Image* balloon = Box("Info", t, kCentre, kCentre, {120, -1}, {400, 76}, Color(0.08f, 0.08f, 0.1f, 0.96f),
                         "image/ui/panel");
    // A child of the row rather than of the back, and made after it, so it lies on top. Centred at
    // 120 and 400 wide, it runs from -80 to 320 and sticks out 110 past the button's right edge.
    item->m_info = &balloon->gameObject();
    item->m_txtinfo = Label("Text", &balloon->transform(), kCentre, {}, {380, 60}, "", 26);
    // Hidden until a press on a skill that cannot be used brings it up with the reason.
    balloon->gameObject().SetActive(false);
    // Set after AddComponent, so code that runs while the component is being added cannot rely on
    // the index yet.
    item->m_iIndex = skill;
    return item;
}

void BuildSelector(Transform* canvas) {
    // A clip below the seat panels: the selector drops out from under them.
    RectTransform* clip =
        RectTransform::Create("SkillClip", canvas, {0, -232}, {2400, 760}, {0.5f, 1}, {0.5f, 1});
    clip->gameObject().AddComponent<engine::RectMask2D>();
    // A point of no size at the clip's top centre. The panel's seat and hidden positions are
    // measured from it.
    RectTransform* holder =
        RectTransform::Create("SkillAnchor", &clip->transform(), {0, 0}, {0, 0}, {0.5f, 1}, {0.5f, 0.5f});
    RectTransform* panel = RectTransform::Create("SkillItemMgr", &holder->transform(),
                                                 {SkillItemMgr::kSeatX[0], SkillItemMgr::kHiddenY},
                                                 {460, 470}, kCentre, {0.5f, 1});
    Image* back = panel->gameObject().AddComponent<Image>();
    back->color = Color(0.05f, 0.07f, 0.1f, 0.92f);
    // Without the sprite the plain coloured rectangle stays as the background.
    if (Image::HasSprite("image/ui/panel")) back->sprite = "image/ui/panel";
    // Catches presses that land between the rows, so they do not reach what lies beneath the open
    // panel.
    back->raycastTarget = true;
    Label("Title", &panel->transform(), {0.5f, 1}, {0, -34}, {420, 50}, global::GetValue("SHOP_SKILL"), 32,
          engine::TextAnchor::MiddleCenter, Color(1, 0.85f, 0.35f, 1));
    // Rows start at -68, -168, -268 and -368. Each is 92 tall, leaving gaps of 8, and the last
    // ends at -460 in a panel 470 high; a fifth row would need a taller panel.
    for (int i = 0; i < 4; ++i) BuildItem(&panel->transform(), i, -68.0f - 100.0f * i);
    // Added when the rows are already the panel's children, since no list of them is passed to it.
    panel->gameObject().AddComponent<SkillItemMgr>();
}

// Along the foot of each seat panel, above its shot clock: the seat's energy (three-ball fights), its
// power gauge and the skill button that lights up when the gauge is full. Seat 1 is the mirror image.
constexpr float kStripHeight = 32;

RectTransform* FightStrip(PlayerInfo& panel) {
    return RectTransform::Create("Fight", &panel.transform(), {0, 44}, {600, kStripHeight}, {0.5f, 0},
                                 {0.5f, 0});
}

// A bar whose fill slides in from its inner end, clipped by the bar.
RectTransform* Bar(Transform* parent, float x, float width, bool right, Color fillColour) {
    const Vector2 size{width, kStripHeight - 6};
    RectTransform* bar = RectTransform::Create("Bar", parent, {x, 0}, size, kCentre, kCentre);
    bar->gameObject().AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    bar->gameObject().AddComponent<engine::RectMask2D>();
    // As large as the bar but placed wholly outside it: for a left bar the fill's right edge sits
    // on the bar's left edge, so the mask hides it and the gauge reads empty. A right bar mirrors
    // this.
    RectTransform* fill = RectTransform::Create("Fill", &bar->transform(), {0, 0}, size,
                                                {right ? 1.0f : 0.0f, 0.5f}, {right ? 0.0f : 1.0f, 0.5f});
    fill->gameObject().AddComponent<Image>()->color = fillColour;
    return bar;
}

void BuildEnergyBar(PlayerInfo& panel, Transform* strip) {
    const bool right = panel.m_iIndex == 1;
    const float width = 280;
    RectTransform* bar = Bar(strip, right ? 160.0f : -160.0f, width, right, Color(0.3f, 0.9f, 0.4f, 1));
    auto* energy = bar->gameObject().AddComponent<Energy>();
    // Relies on Bar making the fill as its first child; the label is added after it for the same
    // reason.
    energy->m_fill = bar->transform().children()[0]->gameObject().GetComponent<RectTransform>();
    energy->m_fWidth = width;
    energy->m_bRight = right;
    energy->m_txt = Label("Value", &bar->transform(), kCentre, {}, {width, kStripHeight}, "", 20);
    // A new maximum sets the gauge up afresh. Otherwise a loss goes through SetAddValue and a gain
    // or no change through SetValue: with 80 shown and 65 reported, change is -15.
    panel.onEnergy = [energy](float v, float max) {
        if (energy->m_fMax != max) {
            energy->InitGage(0, max, v);
            return;
        }
        const float change = v - energy->value();
        if (change < 0)
            energy->SetAddValue(change, 1);
        else
            energy->SetValue(v);
    };
    panel.m_energyObj = &bar->gameObject();
    // The callback reports only later changes, so the bar is primed with what the panel holds now.
    energy->InitGage(0, panel.m_fEnergyMax, panel.m_fEnergy);
}

void BuildPowerGauge(GameManager& gm, PlayerInfo& panel, Transform* strip) {
    const int seat = panel.m_iIndex;
    const bool right = seat == 1;
    // Mirrors the x offsets. For seat 0 the row covers 0 to 300 of the strip, beside an energy bar
    // from -300 to -20; for seat 1 both swap sides.
    const float side = right ? -1.0f : 1.0f;
    RectTransform* row =
        RectTransform::Create("Power", strip, {side * 150, 0}, {300, kStripHeight}, kCentre, kCentre);
    Transform* r = &row->transform();
    const float width = 190;
    // Within the 300 wide row the bar runs from -150 to 40 and the button below from 46 to 150,
    // which leaves a gap of 6. Widening one means moving the other.
    RectTransform* bar = Bar(r, side * -55, width, right, Color(0.25f, 0.65f, 1, 1));
    Text* value = Label("Value", &bar->transform(), kCentre, {}, {width, kStripHeight}, "", 18);
    auto* gauge = bar->gameObject().AddComponent<MyGage>();
    gauge->m_fill = bar->transform().children()[0]->gameObject().GetComponent<RectTransform>();
    gauge->m_fWidth = width;
    gauge->m_bRight = right;
    gauge->m_txt = value;
    gauge->startColor = Color(0.25f, 0.65f, 1, 1);
    gauge->endColor = Color(1, 0.9f, 0.3f, 1);

    // The button: only a full gauge on the seat to play opens the selector.
    const Vector2 size{104, kStripHeight + 6};
    RectTransform* btnRt = RectTransform::Create("Skill", r, {side * 98, 0}, size, kCentre, kCentre);
    Image* btnImg = btnRt->gameObject().AddComponent<Image>();
    btnImg->color = Color(0.5f, 0.5f, 0.55f, 1);
    if (Image::HasSprite("image/ui/button_blue")) btnImg->sprite = "image/ui/button_blue";
    auto* button = btnRt->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = btnImg;
    Label("Caption", &btnRt->transform(), kCentre, {}, size, global::GetValue("SKILL_BUTTON"), 22);
    // The lambda outlives this call, so it keeps a pointer and the seat by value.
    GameManager* manager = &gm;
    auto open = [manager, seat, gauge] {
        // Everything is checked at the moment of the press, as the turn and the balls' motion
        // change long after the button is made.
        if (!gauge->IsFull() || manager->bRunningBall || manager->m_iTurnIndex != seat) return;
        // In a multiplayer match a player may open the selector only for his own seat, even when
        // the other seat is to play.
        if (manager->CheckMulti() && seat != global::iMyIndex) return;
        if (SkillItemMgr* mgr = SkillItemMgr::Instance) mgr->ShowSkillItem(seat);
    };
    button->onClick += open;
    // A press on the gauge itself does the same as the button, under the same checks.
    gauge->m_clickPower = open;
    // One report drives both widgets: the gauge takes the value, and the button turns gold at
    // kPowerMax and grey again below it.
    panel.onPower = [gauge, btnImg](float v) {
        gauge->SetValue(v);
        btnImg->color = v >= PlayerInfo::kPowerMax ? Color(1, 0.8f, 0.25f, 1) : Color(0.5f, 0.5f, 0.55f, 1);
    };
    panel.m_powerObj = &row->gameObject();
    gauge->InitGage(0, PlayerInfo::kPowerMax, panel.m_fPower);
}

}  // namespace

// Needs gm.balls and gm.m_eff filled beforehand, because the zones, auras, arrows and bursts are
// attached to what is found there.
void BuildTableSkills(Scene& scene, GameManager& gm, bool visuals) {
    const bool fourBall = global::gameMode.iMode == GameMode::FourBall;
    // The scaled radius is for objects that stand free of the balls. Zones and auras, being
    // children of a ball, use its local units instead.
    const float radius = M::kBallRadius * M::BallScale(fourBall);
    GameObject* space = scene.CreateObject("MoveSpace");
    space->transform().SetPosition({0, M::kBallY, 0});
    // The box spans the places a ball's centre may take, one radius short of each cushion. With a
    // half length of 10 and a radius of 0.5, say, it would be 19 long, from -9.5 to 9.5.
    space->transform().SetLocalScale({2 * (M::kHalfLength - radius), 1, 2 * (M::kHalfWidth - radius)});
    gm.m_space = &space->transform();

    for (BallBody* body : gm.balls) {
        auto* ball = dynamic_cast<BallCollision*>(body);
        // Bodies of another kind are skipped, as they lack the aura and arrow fields filled below.
        if (!ball) continue;
        BuildZone(scene, *ball);
        BuildAura(scene, *ball, visuals);
        if (visuals) BuildArrows(scene, *ball);
    }
    BuildShardSet(scene, radius, visuals);
    BuildJet(scene, radius, visuals);
    BuildSparkTrail(scene, visuals);
    BuildBlade(scene, radius, visuals);
    if (visuals) BuildEffects(scene, gm);
    // If the scene has no object called "Lamp", m_light keeps the value it had.
    if (GameObject* lamp = scene.Find("Lamp")) gm.m_light = lamp->GetComponent<engine::Light>();
}

// The selector is shared by both seats and is built even if both panels are null. The side of each
// strip comes from the panel's m_iIndex, not from the argument's place, so the index must be set
// before this call.
void BuildSkillHud(Transform* canvas, GameManager& gm, PlayerInfo* panel0, PlayerInfo* panel1) {
    BuildSelector(canvas);
    for (PlayerInfo* p : {panel0, panel1}) {
        if (!p) continue;
        RectTransform* strip = FightStrip(*p);
        BuildEnergyBar(*p, &strip->transform());
        BuildPowerGauge(gm, *p, &strip->transform());
    }
}
