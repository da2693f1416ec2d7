// The table's pieces that the cue and the aim guide look up: the cloth's transform and the colliders.
#pragma once

#include <vector>

#include "engine/core/singleton.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

class TableRefs : public engine::Single<TableRefs> {
public:
    engine::Transform* clothSpace = nullptr;  // the cloth: the top face at local y 0.5
    engine::physics::Collider* cloth = nullptr;
    std::vector<engine::physics::Collider*> cushions;  // long (z = +-5, "Cushion") then short ("Cushion2")
    std::vector<engine::physics::Collider*> rails;
};
