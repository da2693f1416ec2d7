/*
 * Keeps one process-wide list of enabled lights in enabling order, handed out by reference, so
 * enabling or disabling one during a loop over All can invalidate the iterators.
 */
#include "engine/render/light.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Light*>& List() {
    static std::vector<Light*> list;
    return list;
}
void Remove(Light* l) {
    List().erase(std::remove(List().begin(), List().end(), l), List().end());
}
}  // namespace

Light::~Light() {
    // A light destroyed while still enabled would otherwise leave a dangling pointer.
    Remove(this);
}
void Light::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}
void Light::OnDisable() {
    Remove(this);
}
const std::vector<Light*>& Light::All() {
    return List();
}

}  // namespace engine
