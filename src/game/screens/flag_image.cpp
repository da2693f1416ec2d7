/*
 * Picks a player's flag sprite from a region code, falling back to a random entry of kCodes when
 * that code has no sprite.
 */
#include "game/screens/flag_image.h"

#include "engine/core/random.h"

namespace flagimage {

void Show(engine::Image* img, const std::string& region, size_t minLength) {
    if (!img) return;
    if (region.size() < minLength) {
        img->gameObject().SetActive(false);
        return;
    }
    img->gameObject().SetActive(true);
    std::string code = region;
    // Only ASCII capitals change, so "KR" looks up "image/flags/kr".
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string path = "image/flags/" + code;
    if (!engine::Image::HasSprite(path))
        path =
            std::string("image/flags/") +
            kCodes[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(kCodes.size())))];
    if (engine::Image::HasSprite(path)) img->sprite = path;
}

}  // namespace flagimage
