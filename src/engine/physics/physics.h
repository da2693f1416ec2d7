// The table's rigid-body engine in one include. See world.h for how a step goes.
#pragma once

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_event.h"
#include "engine/physics/material.h"
#include "engine/physics/world.h"
