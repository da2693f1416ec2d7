/*
 * Tells whether a sprite path resolves to a picture; empty never does.
 */
#include "engine/ui/image.h"

#include "engine/render/texture_library.h"

namespace engine {

bool Image::HasSprite(const std::string& path) {
    return !path.empty() && !TextureLibrary::ResolveImage(path).empty();
}

}  // namespace engine
