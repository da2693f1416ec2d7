// The table's rigid-body engine in one include.
//
// Two layers:
//  - the engine itself (world.h): a PhysicsWorld of bodies (dynamic or kinematic spheres) and static
//    planes, boxes and spheres, stepped explicitly; materials, sleep, layers, contact events, rays and
//    sphere sweeps. It knows nothing of scene objects.
//  - scene components (physics_scene.h, rigidbody.h, collider_components.h, collision.h): Rigidbody and
//    collider components that put a scene object's body and surface into PhysicsScene's world, keep its
//    transform in step, and call CollisionHandler components on contacts.
#pragma once

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_event.h"
#include "engine/physics/material.h"
#include "engine/physics/world.h"
