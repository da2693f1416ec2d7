/*
 * Assembles the playable table in a scene: physics settings, optional look, static colliders, four
 * balls, camera rig and match controller. BuildGameTable lets the look create its objects first,
 * then finds them by name and adds physics and game components, creating plain objects where the
 * look left none. TableRefs collects the colliders and the cloth's transform, while GameManager
 * receives the balls in order of their type. The options decide how much is built, and code that
 * uses the parts left out must expect unset pointers.
 */
#include "game/scenes/game_table.h"

#include <string>

#include "engine/physics/collider_components.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/core/global.h"
#include "game/core/table_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/table_world.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cam_shake.h"
#include "game/physics/set_table.h"
#include "game/physics/shadow_follow.h"
#include "game/physics/table_refs.h"
#include "game/replay/match_tape.h"
#include "game/scenes/match_parts.h"
#include "game/scenes/skill_scene.h"
#include "game/scenes/table_builder.h"
#include "game/sound/game_sound.h"

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using M = TableGeometry;

namespace {

// Boxes of one kind share an object, so that the tag and layer are the kind's.
GameObject* Scenery(Scene& scene, Transform* table, const std::string& name, const std::string& tag,
                    int layer) {
    GameObject* go = scene.CreateObject(name, table);
    go->tag = tag;
    go->layer = layer;
    return go;
}

engine::physics::Collider* AddBox(GameObject* go, Vector3 centre, Vector3 size,
                                  const engine::physics::PhysicsMaterial& material) {
    auto* box = go->AddComponent<engine::physics::BoxCollider>();
    box->SetBox(centre, size);
    box->SetMaterial(material);
    return box->collider();
}

// Cloth, cushions and rails as colliders. The cushion's collider starts at the nose, so a ball meets its
// lower edge above its own centre and is pressed into the cloth, as by a real cushion's rubber.
void BuildColliders(Scene& scene, Transform* table, const TableTuning& tuning, float clothY,
                    TableRefs* refs) {
    GameObject* clothGo = Scenery(scene, table, "Cloth collider", "Cloth", TableLayers::kCloth);
    clothGo->transform().SetLocalPosition({0, clothY, 0});
    auto* plane = clothGo->AddComponent<engine::physics::PlaneCollider>();
    plane->SetMaterial(tuning.cloth);
    refs->cloth = plane->collider();

    // noseHeight is a fraction of a ball's diameter at scale 8. With a radius of 0.02706 that
    // diameter is about 0.433, so a fraction of 0.6 would put the nose about 0.26 above the cloth.
    const float nose = clothY + tuning.noseHeight * 2 * tuning.ballRadius * 8;
    // The box's lower face lies at the nose, hence a centre half a height above it.
    const float cy = nose + M::kCushionTall * 0.5f;
    // The long boxes reach over the corners and the short ones fit between them, so they meet
    // without overlapping. Their inner faces lie exactly at the half width and half length. The
    // rails below share the corners out in the same way.
    const float outerX = M::kHalfLength + M::kCushionWidth, outerZ = M::kHalfWidth + M::kCushionWidth;
    GameObject* longs = Scenery(scene, table, "Cushions long", "Cushion", TableLayers::kCushion);
    for (int side : {-1, 1})
        refs->cushions.push_back(AddBox(longs, {0, cy, side * (M::kHalfWidth + M::kCushionWidth * 0.5f)},
                                        {2 * outerX, M::kCushionTall, M::kCushionWidth}, tuning.cushion));
    GameObject* shorts = Scenery(scene, table, "Cushions short", "Cushion2", TableLayers::kCushion);
    for (int side : {-1, 1})
        refs->cushions.push_back(AddBox(shorts, {side * (M::kHalfLength + M::kCushionWidth * 0.5f), cy, 0},
                                        {M::kCushionWidth, M::kCushionTall, 2 * M::kHalfWidth},
                                        tuning.cushion));
    // Rails: the wooden frame around the cushions, for balls that jump.
    const float railTop = clothY + M::kRailHeight, railH = 0.6f;
    // The box hangs down from the rail's top, so railH changes its depth and not the height a ball
    // must clear.
    const float ry = railTop - railH * 0.5f;
    const float fullX = outerX + M::kRailWidth;
    GameObject* rails = Scenery(scene, table, "Rails", "Rail", TableLayers::kRail);
    for (int side : {-1, 1}) {
        refs->rails.push_back(AddBox(rails, {0, ry, side * (outerZ + M::kRailWidth * 0.5f)},
                                     {2 * fullX, railH, M::kRailWidth}, tuning.rail));
        refs->rails.push_back(AddBox(rails, {side * (outerX + M::kRailWidth * 0.5f), ry, 0},
                                     {M::kRailWidth, railH, 2 * outerZ}, tuning.rail));
    }
}

// The parent counts only for a new object; one that is found stays where it hangs.
GameObject* FindOrCreate(Scene& scene, const std::string& name, Transform* parent = nullptr) {
    if (GameObject* go = scene.Find(name)) return go;
    return scene.CreateObject(name, parent);
}

BallCollision* BuildBall(Scene& scene, int type, const GameTableOptions& options) {
    const TableTuning& t = options.tuning;
    const std::string n = std::to_string(type);
    // Must be asked before FindOrCreate, after which the ball exists in any case. A ball already
    // placed by the look keeps its position and scale.
    const bool existed = scene.Find("Ball" + n) != nullptr;
    GameObject* ball = FindOrCreate(scene, "Ball" + n);
    ball->tag = "Ball";
    ball->layer = TableLayers::kBall;
    const float scale = M::BallScale(options.fourBall);
    if (!existed) {
        // Indexed by type, which must be 0 to 3. The arrays give ball 3 the same spot as ball 1,
        // so the line below moves it to z = 2.5.
        const float x[4] = {-5, -5, 5, -5}, z[4] = {-1.25f, 0, 0, 0};
        ball->transform().SetPosition({x[type], M::kBallY, z[type] + (type == 3 ? 2.5f : 0)});
        ball->transform().SetLocalScale({scale, scale, scale});
    }
    engine::MeshRenderer* mesh = nullptr;
    if (options.visuals) {
        Transform* meshT = ball->transform().Find("Mesh");
        if (!meshT) {
            GameObject* m = scene.CreateObject("Mesh", &ball->transform());
            // This is a size in the ball's local space. The ball's own scale enlarges mesh and
            // collider alike: 0.02706 at scale 8 gives a radius of about 0.216.
            const float d = 2 * t.ballRadius;
            m->transform().SetLocalScale({d, d, d});
            auto* r = m->AddComponent<engine::MeshRenderer>();
            r->mesh = engine::Mesh::Sphere();
            r->material = engine::Materials::Get("image/ball/ball_red");
            meshT = &m->transform();
        }
        mesh = meshT->gameObject().GetComponent<engine::MeshRenderer>();
    }

    ball->AddComponent<engine::physics::Rigidbody>();
    auto* sphere = ball->AddComponent<engine::physics::SphereCollider>();
    sphere->SetRadius(t.ballRadius);
    sphere->SetMaterial(
        {.dynamicFriction = BallCollision::kRestFriction, .bounciness = BallCollision::kBounciness});

    auto* bc = ball->AddComponent<BallCollision>();
    bc->type = type;
    bc->Mass = t.mass;
    bc->Drag = t.drag;
    bc->AngularDrag = t.angularDrag;
    bc->m_MeshRender = mesh;
    bc->m_fBallScale = scale;

    // Without cosmetics the ball is complete for physics here, and its glow, arrow, trail and
    // shadow fields keep their defaults.
    if (!options.cosmetics) return bc;
    GameObject* glow = scene.CreateObject("Glow", &ball->transform());
    glow->SetActive(false);
    bc->m_Glow = glow;
    GameObject* arrows = scene.CreateObject("MoveArrow", &ball->transform());
    arrows->SetActive(false);
    bc->m_canvasArrow = arrows;
    if (options.visuals) {
        auto* trail = ball->AddComponent<engine::TrailRenderer>();
        trail->startWidth = 0.12f;
        trail->SetEnabled(false);
        bc->m_trail = trail;
    }

    // A new shadow is made outside the ball's hierarchy, so the rolling ball does not spin it;
    // ShadowFollow is given the ball's transform instead.
    GameObject* shadow = FindOrCreate(scene, "Shadow" + n);
    if (options.visuals && !shadow->GetComponent<engine::SpriteRenderer>()) {
        shadow->transform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
        auto* sr = shadow->AddComponent<engine::SpriteRenderer>();
        sr->sprite = "image/table/shadow";
        sr->size = {1.3f, 1.3f};
        sr->sortingOrder = 5;
    }
    auto* follow = shadow->AddComponent<ShadowFollow>();
    follow->ball = &ball->transform();
    follow->SetScale(scale);
    bc->m_shadow = follow;
    return bc;
}

}  // namespace

GameManager* BuildGameTable(Scene& scene, const GameTableOptions& options) {
    // Ball centres stay at kBallY whatever their size, so the cloth gives way: with a radius of
    // 0.02706 it lies about 0.216 below them at scale 8 and 0.244 at scale 9.
    const float clothY = M::kBallY - options.tuning.ballRadius * M::BallScale(options.fourBall);
    // Bodies take the world's sleep threshold when they are made: the table's settings come first.
    engine::physics::PhysicsScene::Get().Configure(TableWorldSettings());

    // Must run before the lookups by name below, or they would create second copies of the look's
    // objects.
    if (options.visuals) BuildTableLook(scene, {.skin = options.skin, .fourBall = options.fourBall});
    GameObject* table = FindOrCreate(scene, "Table");
    GameObject* cloth = table->transform().Find("Cloth") ? &table->transform().Find("Cloth")->gameObject()
                                                         : scene.CreateObject("Cloth", &table->transform());
    if (!options.visuals) {
        // Where the look would put it: the top face at local y 0.5.
        const float cx = M::kHalfLength + M::kCushionWidth, cz = M::kHalfWidth + M::kCushionWidth;
        // A slab 0.3 thick and centred 0.15 below clothY has its top exactly at clothY. It extends
        // under the cushions as well as the playing area.
        cloth->transform().SetLocalPosition({0, clothY - 0.15f, 0});
        cloth->transform().SetLocalScale({2 * cx, 0.3f, 2 * cz});
    }
    auto* refs = table->AddComponent<TableRefs>();
    refs->clothSpace = &cloth->transform();
    BuildColliders(scene, &table->transform(), options.tuning, clothY, refs);

    std::array<BallCollision*, 4> balls{};
    for (int i = 0; i < 4; ++i) balls[i] = BuildBall(scene, i, options);

    // The camera hangs from a rig at the origin, which the shake moves.
    GameObject* rig = scene.CreateObject("Camera Rig");
    rig->AddComponent<CamShake>();
    // With no camera in the scene, the rig simply stays empty.
    if (GameObject* cam = scene.Find("Main Camera")) cam->transform().SetParent(&rig->transform());

    auto* setTable = table->AddComponent<SetTable>();
    // Object names count from 1 and slots from 0, so "Rail top 1" fills m_sprites[0]. A missing
    // rail leaves its slot as it was.
    for (int i = 0; i < 4; ++i)
        if (Transform* s = table->transform().Find("Rail top " + std::to_string(i + 1)))
            setTable->m_sprites[i] = s->gameObject().GetComponent<engine::SpriteRenderer>();
    // Null when the cloth was created above, since that one gets no renderer.
    setTable->m_cloth = cloth->GetComponent<engine::MeshRenderer>();
    // Just the reds, balls 2 and 3, are handed over for a change of skin; the cue balls are left
    // out.
    setTable->m_balls = {balls[2], balls[3]};

    GameObject* gmGo = scene.CreateObject("GameManager");
    auto* gm = gmGo->AddComponent<GameManager>();
    gm->Use({.sound = &GameSound::Shared(), .link = &OfflineLink()});
    gm->m_table = &table->transform();
    for (BallCollision* b : balls) gm->balls.push_back(b);
    // Tools stop here, with a controller that has its table and balls but no replay tape, effects,
    // exit popup or skills.
    if (!options.cosmetics) return gm;
    MatchTape::Attach(*gm);  // every match can be saved as a replay from its results
    for (int i = 0; i < 5; ++i) {
        GameObject* e = scene.CreateObject("Eff" + std::to_string(i), &gmGo->transform());
        e->SetActive(false);
        gm->m_eff[i] = e;
    }
    GameObject* exitPopup = scene.CreateObject("PopupExit", &gmGo->transform());
    exitPopup->SetActive(false);
    gm->m_popupExit = exitPopup;
    BuildTableSkills(scene, *gm, options.visuals);
    return gm;
}

// The options are copied into the builder because the caller's may be a temporary. fourBall is
// read afresh from the game mode on each load, so the mode must be set before the scene is loaded,
// and the value passed in is overridden.
void RegisterGameScene(const GameTableOptions& options) {
    engine::SceneManager::Register("Game", [options](Scene& s) {
        GameTableOptions o = options;
        o.fourBall = global::gameMode.iMode == GameMode::FourBall;
        BuildGameTable(s, o);
    });
}
