/*
 * Keeps scene components and the physics world in step. Simulate hands poses to the bodies only
 * when something calls for it, steps the world, copies moved bodies back and then delivers the
 * contacts that the listener queued meanwhile. Colliders are traced to their components through a
 * list sorted by id, and a change counter tells the game's own moves from the poses written here.
 */
#include "engine/physics/physics_scene.h"

#include <algorithm>
#include <typeinfo>

#include "engine/physics/collider_components.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

PhysicsScene& PhysicsScene::Get() {
    // Never destroyed: components may outlive static destruction order at exit.
    static PhysicsScene* scene = new PhysicsScene();
    return *scene;
}

PhysicsScene::PhysicsScene() {
    // The listener only queues: handlers run game code, which must not run in the middle of a
    // world step. A contact with a collider that no component owns is dropped here.
    m_world.SetContactListener([this](const ContactEvent& e) {
        ColliderComponent* a = ComponentOf(e.a);
        ColliderComponent* b = ComponentOf(e.b);
        if (a && b) m_pending.push_back({e.phase, a, b, e.point, e.normal, e.impulse});
    });
}

void PhysicsScene::Register(const Collider* c, ColliderComponent* owner) {
    // Must be called in order of growing id, since the binary searches below rely on a sorted
    // list.
    m_owners.emplace_back(c->Id(), owner);
}

void PhysicsScene::Unregister(const Collider* c) {
    auto it = std::lower_bound(m_owners.begin(), m_owners.end(), c->Id(),
                               [](const auto& entry, std::uint32_t id) { return entry.first < id; });
    // lower_bound gives the first id not below the one sought, so the id itself must still be
    // compared; an unknown collider changes nothing.
    if (it != m_owners.end() && it->first == c->Id()) m_owners.erase(it);
}

ColliderComponent* PhysicsScene::ComponentOf(const Collider* c) {
    if (!c) return nullptr;
    const auto& owners = Get().m_owners;
    auto it = std::lower_bound(owners.begin(), owners.end(), c->Id(),
                               [](const auto& entry, std::uint32_t id) { return entry.first < id; });
    return it != owners.end() && it->first == c->Id() ? it->second : nullptr;
}

GameObject* PhysicsScene::ObjectOf(const Collider* c) {
    ColliderComponent* owner = ComponentOf(c);
    return owner ? &owner->gameObject() : nullptr;
}

[[gnu::always_inline]] inline void PhysicsScene::PullTransforms() {
    // Balls share their parent (the table): its pose is worked out once per step. The table usually
    // stands unturned and unscaled: then only its position counts.
    const Transform* lastParent = nullptr;
    Vector3 parentPos, parentScale{1, 1, 1};
    Quaternion parentRotInv;
    bool turned = false, scaled = false;
    // Read before any pose is written back. If the count stood at 40 at the hand-over and still
    // does here, and the writes below raise it to 43, 43 becomes the new mark and the next step
    // sees no change. If something else moved it in between, the old mark stays and the next step
    // hands over again.
    const std::uint64_t untouched = Transform::WatchedChanges();
    for (Rigidbody* rb : m_rigidbodies) {
        if (!rb->m_active) continue;
        const Body& b = *rb->m_body;
        const Vector3 p = b.Position();
        const Quaternion q = b.Rotation();
        // A body that has not moved since the pose last noted is skipped, so resting balls cost no
        // transform write.
        if (p == rb->m_bodyPosition && q == rb->m_bodyRotation) continue;
        const Transform* parent = rb->m_transform->parent();
        if (!parent) {
            rb->Pull(p, q, p, q);
            continue;
        }
        if (parent != lastParent) {
            parentPos = parent->position();
            parentRotInv = Quaternion::Inverse(parent->rotation());
            parentScale = parent->lossyScale();
            turned = !(parentRotInv == Quaternion{});
            scaled = !(parentScale == Vector3{1, 1, 1});
            lastParent = parent;
        }
        // Undoes the parent's pose in reverse order: position, then rotation, then scale. With an
        // unturned parent at x = 1 scaled by 2, a body at x = 5 gets local x = (5 - 1) / 2 = 2. An
        // axis scaled to zero is left undivided.
        Vector3 local = p - parentPos;
        if (turned) local = parentRotInv * local;
        if (scaled)
            for (int i = 0; i < 3; ++i)
                if (parentScale[i] != 0) local[i] /= parentScale[i];
        rb->Pull(p, q, local, turned ? parentRotInv * q : q);
    }
    // Nothing touched since the hand-over: the poses just written need no hand-over of their own.
    if (m_pushedChanges == untouched) m_pushedChanges = Transform::WatchedChanges();
}

void PhysicsScene::Simulate(float dt) {
    // One body switched off is enough to make the counts differ, and so to force a hand-over on
    // every step.
    if (m_pushAll || !m_orphans.empty() || Transform::WatchedChanges() != m_pushedChanges ||
        m_activeBodies != m_rigidbodies.size())
        PushTransforms();
    // Comes after the hand-over, so that only contacts reported by the step itself are delivered.
    m_pending.clear();
    m_world.Step(dt);
    PullTransforms();
    if (!m_pending.empty()) Deliver();  // most steps report nothing
}

void PhysicsScene::PushTransforms() {
    if (!m_orphans.empty()) {
        std::vector<Ref<ColliderComponent>> orphans;
        // Taken out of the member first, so that a Rebuild that adds to m_orphans cannot disturb
        // this loop. Components that are gone or already have a collider again are passed over.
        orphans.swap(m_orphans);
        for (auto& c : orphans)
            if (c && !c->collider()) c->Rebuild();
    }
    m_pushAll = false;
    // Noted before the pushes: a change made while pushing still differs from this mark and brings
    // another hand-over next step.
    m_pushedChanges = Transform::WatchedChanges();
    for (Rigidbody* rb : m_rigidbodies) rb->Push();
}

CollisionHandler* PhysicsScene::HandlerOf(ColliderComponent& self, std::size_t index, Component* comp) {
    std::vector<ColliderComponent::HandlerSeen>& seen = self.m_handlersSeen;
    if (index >= seen.size()) seen.resize(index + 1);
    ColliderComponent::HandlerSeen& s = seen[index];
    const std::type_info* type = &typeid(*comp);
    // The cast is repeated only when the slot holds another component. The type is compared as
    // well, because a new component may sit at the address of a destroyed one. A null result is
    // kept too, so non-handlers are not cast again.
    if (s.component != comp || s.type != type) s = {comp, type, dynamic_cast<CollisionHandler*>(comp)};
    return s.handler;
}

void PhysicsScene::Deliver() {
    if (m_pending.empty()) return;
    std::vector<Pending> pending;
    // Handlers run over a private list, so a contact queued during a call cannot invalidate the
    // loop.
    pending.swap(m_pending);
    auto tell = [](ContactPhase phase, const Ref<ColliderComponent>& self,
                   const Ref<ColliderComponent>& other, const Collision& c) {
        // Both references and the component count are checked afresh on every turn, since a
        // handler may destroy either side or add and remove components.
        for (std::size_t i = 0; self && other && i < self->gameObject().components().size(); ++i) {
            Component* comp = self->gameObject().components()[i].get();
            if (!comp->enabled()) continue;
            CollisionHandler* handler = HandlerOf(*self, i, comp);
            if (!handler) continue;
            switch (phase) {
                case ContactPhase::Began:
                    handler->OnCollisionEnter(c);
                    break;
                case ContactPhase::Stay:
                    handler->OnCollisionStay(c);
                    break;
                case ContactPhase::Ended:
                    handler->OnCollisionExit(c);
                    break;
            }
        }
    };
    for (const Pending& p : pending) {
        // Each side hears the other; a side destroyed by an earlier call hears nothing more.
        for (int side = 0; side < 2; ++side) {
            const Ref<ColliderComponent>& self = side == 0 ? p.self : p.other;
            const Ref<ColliderComponent>& other = side == 0 ? p.other : p.self;
            if (!self || !other) break;
            Collision c;
            c.gameObject = &other->gameObject();
            c.collider = other.Get();
            c.rigidbody = other->attachedRigidbody();
            c.ownCollider = self.Get();
            c.point = p.point;
            // The normal is turned round for the second side, so each side gets it in the same
            // sense relative to itself.
            c.normal = side == 0 ? p.normal : -p.normal;
            c.impulse = p.impulse;
            tell(p.phase, self, other, c);
        }
    }
    pending.clear();
    if (m_pending.empty()) m_pending.swap(pending);  // keep the capacity
}

}  // namespace engine::physics
