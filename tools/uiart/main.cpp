// Draws the screen pictures (flags, character pictures, cue pictures, coins, chips, locks, tabs, panels,
// emoticons) into OUT_DIR/image/... at build time.
//   uiart OUT_DIR
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>

#include "raster.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uiart OUT_DIR\n");
        return 2;
    }
    int count = 0;
    uiart::DrawFlags(argv[1], count);
    uiart::DrawCharacters(argv[1], count);
    uiart::DrawCues(argv[1], count);
    uiart::DrawWidgets(argv[1], count);
    std::printf("uiart: drew %d pictures into %s\n", count, argv[1]);
    return 0;
}
