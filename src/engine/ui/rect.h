// Rect lives with the text engine in the render layer; UI code keeps including it from here.
#pragma once

#include "engine/render/rect.h"
