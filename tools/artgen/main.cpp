// artgen OUTDIR: draws every texture of the game into OUTDIR/<resource path>.png.
#include <cstdio>
#include <filesystem>

#include "art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path out = argv[1];
    int failures = 0, written = 0;
    // Called back by the Draw functions for each image; it counts failures instead of stopping, so
    // one bad file does not block the rest.
    artgen::Writer write = [&](const std::string& path, const artgen::Canvas& image) {
        fs::path file = out / (path + ".png");
        std::error_code ec;
        // The error code keeps this call from throwing; a directory that could not be made shows
        // up as a failed save.
        fs::create_directories(file.parent_path(), ec);
        if (!image.SavePng(file.string())) {
            std::fprintf(stderr, "artgen: cannot write %s\n", file.c_str());
            ++failures;
        } else {
            ++written;
        }
    };
    artgen::DrawTableArt(write);
    artgen::DrawBallArt(write);
    artgen::DrawFxArt(write);
    std::printf("artgen: %d images in %s\n", written, out.c_str());
    return failures ? 1 : 0;
}
