/*
 * Creates materials and shares named ones through a process-wide registry. Get builds an entry on
 * first use, so a custom material must be registered before that; registering later replaces the
 * entry but not the pointers already handed out.
 */
#include "engine/render/material.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<Material>>& Registry() {
    static std::map<std::string, std::shared_ptr<Material>> r;
    return r;
}
bool StartsWith(const std::string& s, const std::string& p) {
    // Starting the backward search at 0 allows a match only at the beginning.
    return s.rfind(p, 0) == 0;
}
}  // namespace

std::shared_ptr<Material> Material::Lit(Color c, const std::string& texture) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->mainTexture = texture;
    return m;
}

std::shared_ptr<Material> Material::Unlit(Color c, const std::string& texture, BlendMode blend) {
    auto m = Lit(c, texture);
    m->lit = false;
    m->blend = blend;
    m->doubleSided = true;
    return m;
}

std::shared_ptr<Material> Materials::Get(const std::string& name) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it != r.end()) return it->second;
    auto m = Material::Lit(Color::white(), name);
    m->name = name;
    // The first matching branch wins, and other names keep the defaults, with no specular.
    if (StartsWith(name, "image/ball/") || name == "image/table/ball_blue") {
        // Polished resin: a tight, bright highlight.
        m->specular = 0.9f;
        m->shininess = 90.0f;
    } else if (StartsWith(name, "image/table/pool_land_")) {
        // Felt: matte, lit per vertex of the cloth's grid, the weave repeating about every 2.5 units of
        // the 20.9 x 10.9 bed.
        m->specular = 0.0f;
        // The scale is bed size over repeat: 20.9 / 2.5 = 8.36 and 10.9 / 2.5 = 4.36.
        m->perPixelLighting = false;
        m->mainTextureScale = {8.36f, 4.36f};
    } else if (StartsWith(name, "image/table/table_")) {
        // Varnished wood.
        m->specular = 0.25f;
        m->shininess = 24.0f;
    }
    r[name] = m;
    return m;
}

void Materials::Register(const std::string& name, std::shared_ptr<Material> m) {
    Registry()[name] = std::move(m);
}

void Materials::Clear() {
    // Materials still held elsewhere survive, but the next Get makes a separate instance.
    Registry().clear();
}

}  // namespace engine
