// The persistent holder that creates the player record and the mission record once, when the first
// scene loads. A DataMgr of a later scene load removes itself and creates nothing.
#pragma once

#include "engine/core/singleton.h"

class DataMgr : public engine::PersistentService<DataMgr> {
public:
    void ServiceAwake() override;
};
