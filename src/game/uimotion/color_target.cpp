/*
 * Finds the colour of an object in whichever component carries it, so the actions need not know
 * the kind of object. Read and Write search the same components but settle a choice between
 * several differently: Read keeps the last found, WriteSlot returns the first.
 */
#include "game/uimotion/color_target.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace engine;

bool ColorTarget::Has(const GameObject& g, bool withTextMesh) {
    return g.GetComponent<SpriteRenderer>() || g.GetComponent<Text>() ||
           (withTextMesh && g.GetComponent<TextMesh>()) || g.GetComponent<Image>();
}

Color ColorTarget::Read(const GameObject& g, bool withTextMesh) {
    // White is the answer for an object without a colour component.
    Color c = Color::white();
    if (auto* s = g.GetComponent<SpriteRenderer>()) c = s->color;
    if (auto* t = g.GetComponent<Text>()) c = t->color;
    if (withTextMesh)
        if (auto* m = g.GetComponent<TextMesh>()) c = m->color;
    if (auto* i = g.GetComponent<Image>()) c = i->color;
    return c;
}

static Color* WriteSlot(GameObject& g, bool withTextMesh) {
    if (auto* s = g.GetComponent<SpriteRenderer>()) return &s->color;
    if (auto* t = g.GetComponent<Text>()) return &t->color;
    if (withTextMesh)
        if (auto* m = g.GetComponent<TextMesh>()) return &m->color;
    if (auto* i = g.GetComponent<Image>()) return &i->color;
    return nullptr;
}

void ColorTarget::Write(GameObject& g, Color c, bool withTextMesh) {
    if (Color* slot = WriteSlot(g, withTextMesh)) *slot = c;
}

// Only the alpha changes, so a fade leaves alone the red, green and blue of a tint running beside
// it.
void ColorTarget::WriteAlpha(GameObject& g, float a, bool withTextMesh) {
    if (Color* slot = WriteSlot(g, withTextMesh)) slot->a = a;
}
