// The scene-object side: Rigidbody and collider components on a small table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/test_support.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

// Notes what its object hears. Names are copied as strings, so they can still be compared after
// the partner is gone. On request it destroys a partner tagged Ball from inside the callback,
// while contacts are still being handed out.
struct Listener : Component, CollisionHandler {
    std::vector<std::string> entered, exited;
    std::vector<Collision> hits;
    bool destroyPartnerOnHit = false;
    void OnCollisionEnter(const Collision& c) override {
        entered.push_back(c.gameObject->name);
        hits.push_back(c);
        if (destroyPartnerOnHit && c.gameObject->CompareTag("Ball")) DestroyImmediate(c.gameObject);
    }
    void OnCollisionExit(const Collision& c) override { exited.push_back(c.gameObject->name); }
};

class PhysicsComponents : public EngineTest {
protected:
    GameObject* table = nullptr;

    // Builds a cloth and one cushion under a common parent, which lets a test move the whole
    // table. Poses are set before the collider components are added, because the shape is read
    // from the object at that moment.
    void SetUp() override {
        PhysicsScene::Get().Configure(TableSettings());
        table = GameObject::Create("table");
        GameObject* cloth = GameObject::Create("cloth", &table->transform());
        cloth->transform().SetPosition({0, kClothY, 0});
        cloth->AddComponent<PlaneCollider>()->SetMaterial({0.2f, 0});
        GameObject* cushion = GameObject::Create("cushion", &table->transform());
        cushion->tag = "Cushion";
        cushion->layer = 10;
        // With a box of size 1 in y and z, the centre at z = 5.5 puts the face at 5, and the added
        // 0.5 puts the lower edge at nose height above the cloth.
        cushion->transform().SetPosition({0, kClothY + kNoseHeight + 0.5f, 5.5f});
        auto* box = cushion->AddComponent<BoxCollider>();
        box->SetBox({}, {22, 1, 1});
        box->SetMaterial({0.2f, 0.8f});
    }

    // Makes a ball in the table's space. Tag, layer, position and scale come first since the
    // collider takes them over when it is added. At scale 8 the radius 0.02706 becomes about
    // 0.2165 in the world.
    GameObject* Ball(const std::string& name, float x, float z) {
        GameObject* go = GameObject::Create(name, &table->transform());
        go->tag = "Ball";
        go->layer = 8;
        go->transform().SetLocalPosition({x, kBallY, z});
        go->transform().SetLocalScale({8, 8, 8});
        // Added ahead of the collider, whose Rebuild looks for a Rigidbody on the same object and
        // so attaches to its body straight away.
        auto* rb = go->AddComponent<Rigidbody>();
        rb->body().SetMaxAngularVelocity(300);
        rb->body().SetAngularDrag(0);
        go->AddComponent<SphereCollider>()->SetRadius(0.02706f);
        go->GetComponent<SphereCollider>()->SetMaterial(BallSurface());
        return go;
    }

    static Body& BodyOf(GameObject* go) { return go->GetComponent<Rigidbody>()->body(); }
    static void Simulate(int steps) {
        for (int i = 0; i < steps; ++i) PhysicsScene::Get().Simulate(0.001f);
    }
};

// Half a second at speed 4 is 2 units, from -5 to -3. Over that way the ball turns by 2 / 0.2165,
// about 9.2 radians or 529 degrees, which leaves 169 degrees against the start once the full turn
// is dropped.
TEST_F(PhysicsComponents, TheBallsTransformFollowsItsBodyAndTurnsAsItRolls) {
    GameObject* ball = Ball("white", -5, 0);
    EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->collider()->Radius(), kBallRadius)
        << "radius times scale";
    BodyOf(ball).SetVelocity({4, 0, 0});
    BodyOf(ball).SetAngularVelocity({0, 0, -4 / kBallRadius});
    const Quaternion start = ball->transform().rotation();
    Simulate(500);
    EXPECT_NEAR(ball->transform().position().x, -3, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, kBallY, 1e-5f);
    EXPECT_GT(Quaternion::Angle(start, ball->transform().rotation()), 10.0f);
    // The write-back stores the body's rotation as it is: bodies must keep theirs of unit length.
    const Quaternion q = ball->transform().localRotation();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-6f);
    // Writing the pose back must leave the object's scale exactly as it was.
    EXPECT_EQ(ball->transform().localScale(), (Vector3{8, 8, 8}));
}

// The transform is both input and output: a change made between steps has to win over the pose
// that the body would write back.
TEST_F(PhysicsComponents, MovingTheTransformMovesTheBodyAndScaleResizesTheBall) {
    GameObject* ball = Ball("white", -5, 0);
    Simulate(10);
    ball->transform().SetLocalPosition({2, kBallY, 1});
    Simulate(1);
    EXPECT_NEAR(BodyOf(ball).Position().x, 2, 1e-6f);
    EXPECT_NEAR(BodyOf(ball).Position().z, 1, 1e-6f);
    // No Refresh here: the step itself compares the local scale with the one last used and
    // reshapes the ball, giving a radius of 0.02706 x 11, about 0.298.
    ball->transform().SetLocalScale({11, 11, 11});
    Simulate(1);
    EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->collider()->Radius(), 0.02706f * 11);
    // Inertia of a solid sphere, 2/5 of mass times radius squared, at mass 1. It must follow the
    // new radius.
    EXPECT_NEAR(BodyOf(ball).InertiaTensor().x, 0.4f * std::pow(0.02706f * 11, 2.0f), 1e-6f);
}

// Goes through the transform's setters one by one, since one that failed to mark the change would
// leave the body at its old pose and have the move overwritten.
TEST_F(PhysicsComponents, EveryWayOfMovingTheTransformBetweenStepsReachesTheBody) {
    struct Case {
        const char* name;
        std::function<void(Transform&)> move;
    };
    const std::vector<Case> cases = {
        {"local position",
         [](Transform& t) {
             t.SetLocalPosition({1, kBallY, 1});
         }},
        {"world position",
         [](Transform& t) {
             t.SetPosition(t.position() + Vector3{-1, 0, 2});
         }},
        {"translate",
         [](Transform& t) {
             t.Translate({0.5f, 0, 0});
         }},
        {"local rotation", [](Transform& t) { t.SetLocalRotation(Quaternion::Euler(0, 40, 0)); }},
        {"world rotation", [](Transform& t) { t.SetRotation(Quaternion::Euler(30, 0, 0)); }},
        {"euler angles",
         [](Transform& t) {
             t.SetLocalEulerAngles({0, 0, 50});
         }},
        {"rotate",
         [](Transform& t) {
             t.Rotate({0, 25, 0});
         }},
        {"scale",
         [](Transform& t) {
             t.SetLocalScale({6, 6, 6});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* ball = Ball(std::string("ball ") + c.name, -5, 0);
        Simulate(20);  // pulled a few times first
        Transform& t = ball->transform();
        c.move(t);
        // Read before the step. Afterwards the body's pose has been written into the transform,
        // and comparing the two would succeed even if the move had been lost.
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        Simulate(1);
        EXPECT_LT((BodyOf(ball).Position() - position).Magnitude(), 1e-3f);
        EXPECT_LT(Quaternion::Angle(BodyOf(ball).Rotation(), rotation), 0.1f);
        // The radius is expected from whatever scale the ball has now, 8 in most cases and 6 after
        // the scale case.
        EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->collider()->Radius(),
                        0.02706f * t.localScale().x);
        // Removed at once, because the next case puts its ball in the same place.
        DestroyImmediate(ball);
    }
}

// Handlers run after the step has moved the transforms, so a position set in one must survive as a
// change by the game and be handed over at the next step.
TEST_F(PhysicsComponents, AMoveInAContactHandlerReachesTheBodyAtTheNextStep) {
    struct Mover : Component, CollisionHandler {
        void OnCollisionEnter(const Collision& c) override {
            if (c.gameObject->name == "cloth") transform().SetLocalPosition({3, kBallY, -1});
        }
    };
    GameObject* ball = Ball("white", 0, 0);
    // Lifted by 0.001 so that the ball has to land, which gives the handler a beginning contact
    // with the cloth to answer.
    ball->transform().SetLocalPosition({0, kBallY + 0.001f, 0});
    ball->AddComponent<Mover>();
    // Runs until the handler's move shows in x, with 20 steps as the limit. The fall takes just a
    // few.
    for (int i = 0; i < 20 && ball->transform().localPosition().x == 0; ++i) Simulate(1);
    ASSERT_EQ(ball->transform().localPosition().x, 3) << "landed and moved by its handler";
    Simulate(1);
    EXPECT_NEAR(BodyOf(ball).Position().x, 3, 1e-6f);
    EXPECT_NEAR(BodyOf(ball).Position().z, -1, 1e-6f);
}

// Setting the same values again must not count as a move, or a game that writes positions each
// frame would keep its balls awake.
TEST_F(PhysicsComponents, SettingARestingBallToWhereItIsLeavesItAsleep) {
    GameObject* ball = Ball("white", 0, 0);
    for (int i = 0; i < 5000 && !BodyOf(ball).IsSleeping(); ++i) Simulate(1);
    ASSERT_TRUE(BodyOf(ball).IsSleeping());
    Transform& t = ball->transform();
    t.SetLocalPosition(t.localPosition());
    t.SetLocalRotation(t.localRotation());
    Simulate(1);
    EXPECT_TRUE(BodyOf(ball).IsSleeping());
}

// Lets both balls land first and clears what they heard, so that the lists then hold the stroke
// alone: white meets red, and red runs on to the cushion.
TEST_F(PhysicsComponents, ContactsReachHandlersOnBothObjectsWithThePartner) {
    GameObject* white = Ball("white", 0, 0);
    GameObject* red = Ball("red", 0.05f, 2);
    auto* whiteEars = white->AddComponent<Listener>();
    auto* redEars = red->AddComponent<Listener>();
    Simulate(5);
    for (Listener* l : {whiteEars, redEars}) {
        EXPECT_EQ(l->entered, std::vector<std::string>{"cloth"}) << "each ball landed once";
        l->entered.clear();
        l->hits.clear();
    }
    BodyOf(white).SetVelocity({0, 0, 10});
    Simulate(1000);
    ASSERT_FALSE(whiteEars->entered.empty());
    EXPECT_EQ(whiteEars->entered.front(), "red");
    // One entry for each meeting on either side: a contact reported twice, or to one partner
    // alone, would fail here.
    EXPECT_EQ(std::count(whiteEars->entered.begin(), whiteEars->entered.end(), "red"), 1);
    EXPECT_EQ(std::count(redEars->entered.begin(), redEars->entered.end(), "white"), 1);
    EXPECT_EQ(std::count(redEars->entered.begin(), redEars->entered.end(), "cushion"), 1) << "the red ran on";
    const Collision& hit = whiteEars->hits.front();
    EXPECT_EQ(hit.rigidbody, red->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.ownCollider, white->GetComponent<SphereCollider>());
    // White comes from smaller z, so the direction from red back to white has a negative z.
    EXPECT_LT(hit.normal.z, 0) << "from the partner towards this ball";
    auto cushionHit = std::find_if(redEars->hits.begin(), redEars->hits.end(),
                                   [](const Collision& c) { return c.gameObject->CompareTag("Cushion"); });
    ASSERT_NE(cushionHit, redEars->hits.end());
    EXPECT_EQ(cushionHit->rigidbody, nullptr);
    // The cushion's lower edge is above the ball's centre, so the touching point is too.
    EXPECT_GT(cushionHit->point.y, kBallY);
}

TEST_F(PhysicsComponents, AHandlerMayDestroyItsPartner) {
    GameObject* white = Ball("white", 0, 0);
    // A Ref tests false once its object is destroyed, so the check below can ask about red without
    // touching a dangling pointer.
    Ref<GameObject> red = Ball("red", 1, 0);
    white->AddComponent<Listener>()->destroyPartnerOnHit = true;
    // Red listens as well, so the contact concerns a handler on the very object that is destroyed
    // while contacts are being delivered.
    red->AddComponent<Listener>();
    BodyOf(white).SetVelocity({10, 0, 0});
    const std::size_t bodies = PhysicsScene::Get().World().Bodies().size();
    Simulate(300);
    EXPECT_FALSE(red);
    EXPECT_EQ(PhysicsScene::Get().World().Bodies().size(), bodies - 1);
    BodyOf(white).SetVelocity({5, 0, 0});
    Simulate(300);
    // Red stood at x = 1 with its surface nearer still. Passing 1.2 shows that its collider went
    // along with its body.
    EXPECT_GT(white->transform().position().x, 1.2f) << "nothing left in its way";
}

// The collider remembers handlers by their place in the component list. Here another type takes
// the removed listener's place, so a remembered handler used without checking the type would be
// called on the wrong object.
TEST_F(PhysicsComponents, HandlersFollowTheComponentsTheObjectHasNow) {
    struct Deaf : Component {
        std::vector<std::string> padding[4];  // about a listener's size, so it may take the freed place
    };
    GameObject* white = Ball("white", 0, 0);
    auto* first = white->AddComponent<Listener>();
    BodyOf(white).SetVelocity({0, 0, 10});
    Simulate(1000);
    EXPECT_EQ(std::count(first->entered.begin(), first->entered.end(), "cushion"), 1);
    Destroy(first);
    // Destroy takes effect with the frame, so one is run before new components are added.
    app.RunFrames(1);
    white->AddComponent<Deaf>();
    auto* second = white->AddComponent<Listener>();
    // The second listener is found but switched off and must hear nothing. Once switched on it
    // must be heard, though the component list itself has not changed.
    second->SetEnabled(false);
    white->transform().SetLocalPosition({0, kBallY, 0});
    BodyOf(white).SetVelocity({0, 0, 10});
    Simulate(1000);
    EXPECT_TRUE(second->entered.empty()) << "switched off";
    second->SetEnabled(true);
    white->transform().SetLocalPosition({0, kBallY, 0});
    BodyOf(white).SetVelocity({0, 0, 10});
    Simulate(1000);
    EXPECT_EQ(std::count(second->entered.begin(), second->entered.end(), "cushion"), 1);
}

// Covers both halves of being inactive: the white ball covers about 2 to 3 units and must pass
// through x = 1, while the hidden ball keeps its position to the last bit.
TEST_F(PhysicsComponents, AnInactiveBallNeitherFallsNorCollides) {
    GameObject* hidden = Ball("red2", 1, 0);
    hidden->SetActive(false);
    GameObject* white = Ball("white", 0, 0);
    BodyOf(white).SetVelocity({6, 0, 0});
    Simulate(500);
    EXPECT_GT(white->transform().position().x, 2) << "went through the hidden ball";
    EXPECT_EQ(hidden->transform().position(), (Vector3{1, kBallY, 0}));
    hidden->SetActive(true);
    Simulate(200);
    EXPECT_NEAR(hidden->transform().position().y, kBallY, 1e-5f) << "back on the cloth";
}

TEST_F(PhysicsComponents, ABallSwitchedOffStaysPutAndComesBackWhereTheGameLeftIt) {
    GameObject* red = Ball("red", 1, 0);
    Simulate(20);  // handed over and written back: nothing is left to hand over
    red->SetActive(false);
    // Setting a velocity on the body of an object that is off must not carry it away: 50 steps at
    // speed 5 would be 0.25 units.
    BodyOf(red).SetVelocity({5, 0, 0});
    Simulate(50);
    EXPECT_TRUE(BodyOf(red).IsSleeping()) << "an off ball's body goes back to sleep";
    EXPECT_NEAR(BodyOf(red).Position().x, 1, 1e-4f);
    // Moved while off, when steps do not carry the ball. The new place has to be picked up when
    // the object comes back on, not the body's old one at x = 1.
    red->transform().SetLocalPosition({-2, kBallY, 0});
    Simulate(5);
    red->SetActive(true);
    Simulate(1);
    EXPECT_NEAR(BodyOf(red).Position().x, red->transform().position().x, 1e-3f);
    EXPECT_LT(red->transform().position().x, -1.9f) << "the body starts where the game put the ball";
}

TEST_F(PhysicsComponents, ATurnedTableCarriesItsBallsInItsOwnSpace) {
    table->transform().SetPosition({3, 0, 0});
    table->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // Scenery reads its pose when added and on Refresh, so without this the cloth and cushion
    // would stay where the table stood before.
    for (Transform* child : table->transform().children())
        if (auto* c = child->gameObject().GetComponent<ColliderComponent>()) c->Refresh();
    GameObject* ball = Ball("white", 0, 0);
    // Body velocities are in world space. The quarter turn makes (2, 0, 0) of the table into (0,
    // 0, -2) of the world.
    BodyOf(ball).SetVelocity(table->transform().TransformDirection({2, 0, 0}));
    Simulate(500);
    const Vector3 local = ball->transform().localPosition();
    // Started without spin, the ball slides and soon rolls at 5/7 of 2, about 1.4, so half a
    // second brings it some 0.7 along.
    EXPECT_GT(local.x, 0.5f);
    EXPECT_NEAR(local.z, 0, 1e-4f);
    EXPECT_NEAR(local.y, kBallY, 1e-5f);
    EXPECT_NEAR(ball->transform().position().z, -local.x, 1e-4f)
        << "local +x is world -z after a quarter turn";
    // Local z has become world x, so staying on the line means staying at the table's own x of 3.
    EXPECT_NEAR(ball->transform().position().x, 3, 1e-4f);
}

// Casts without a step in between, so the ball must be found as soon as its components are added.
// From straight above, the ray meets the ball before the cloth.
TEST_F(PhysicsComponents, RayHitsNameTheirObject) {
    GameObject* ball = Ball("white", 2, 0);
    auto hit = PhysicsScene::Get().World().Raycast({2, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(PhysicsScene::ObjectOf(hit->collider), ball);
    EXPECT_EQ(hit->collider->Tag(), "Ball");
    EXPECT_EQ(hit->collider->Layer(), 8);
}

// After the frame that carries out the removal, the sphere must have a collider again, this time
// without a body, and hold no pointer to the Rigidbody that is gone.
TEST_F(PhysicsComponents, RemovingTheRigidbodyLeavesTheColliderAsScenery) {
    GameObject* ball = Ball("white", 2, 0);
    Destroy(ball->GetComponent<Rigidbody>());
    app.RunFrames(1);
    Simulate(1);
    auto* sphere = ball->GetComponent<SphereCollider>();
    ASSERT_NE(sphere->collider(), nullptr);
    EXPECT_EQ(sphere->collider()->GetBody(), nullptr);
    EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
}

}  // namespace
