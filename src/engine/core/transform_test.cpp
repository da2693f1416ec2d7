/*
 * Checks reparenting, Euler read-back, path lookup and sibling order on small hierarchies built
 * through GameObject::Create. Vectors are compared by Near, since matrix and quaternion arithmetic
 * leaves rounding errors.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"
#include "engine/core/test_support.h"

using namespace engine;

class TransformTest : public EngineTest {};

static void Near(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
    GameObject* p = GameObject::Create("p");
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("c");
    c->transform().SetPosition({10, 0, 2});
    c->transform().SetParent(&p->transform());
    Near(c->transform().position(), {10, 0, 2});
    // The world offset from the parent is (0, 0, 2); undoing the 90 degree turn gives (-2, 0, 0),
    // and dividing by scale 2 gives (-1, 0, 0).
    Near(c->transform().localPosition(), {-1, 0, 0});
    Near(c->transform().localScale(), {0.5f, 0.5f, 0.5f});
    p->transform().SetLocalPosition({0, 0, 0});
    Near(c->transform().position(), {0, 0, 2});
    c->transform().SetParent(nullptr);
    Near(c->transform().position(), {0, 0, 2});
    Near(c->transform().localScale(), {1, 1, 1});
}

TEST_F(TransformTest, EulerAnglesReadBackAsSet) {
    GameObject* g = GameObject::Create("g");
    g->transform().SetLocalEulerAngles({0, -30, 370});
    Near(g->transform().localEulerAngles(), {0, -30, 370});
    // Setting a quaternion drops the remembered angles, so the next read is derived and -30 comes
    // back as 330.
    g->transform().SetLocalRotation(Quaternion::Euler(0, -30, 10));
    Near(g->transform().localEulerAngles(), {0, 330, 10});
}

TEST_F(TransformTest, FindWalksPathsAndSiblingOrderCanChange) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", &root->transform());
    GameObject* b = GameObject::Create("b", &root->transform());
    GameObject::Create("leaf", &a->transform());
    EXPECT_NE(root->transform().Find("a/leaf"), nullptr);
    EXPECT_EQ(root->transform().Find("b/leaf"), nullptr);
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0), &b->transform());
    // The leaf is below a, so SetParent returns before it changes a link.
    a->transform().SetParent(&a->transform().Find("leaf")->gameObject().transform());
    EXPECT_EQ(a->transform().parent(), &root->transform()) << "a cycle is refused";
}
