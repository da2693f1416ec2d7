// Which colour-bearing part of an object the tint and fade actions read and write.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

struct ColorTarget {
    // Reading: sprite renderer, text label, (fades-to only) text mesh, image; the last one found wins.
    static bool Has(const engine::GameObject& g, bool withTextMesh);
    static engine::Color Read(const engine::GameObject& g, bool withTextMesh);
    // Writing: the sprite renderer if there is one, else the text label, else (with text mesh) the text
    // mesh, else the image.
    static void Write(engine::GameObject& g, engine::Color c, bool withTextMesh);
    static void WriteAlpha(engine::GameObject& g, float a, bool withTextMesh);
};
