/*
 * Checks that pixels survive a trip through a PNG file unchanged, that unusable files and paths
 * are reported by a false return, and that the game's named pictures resolve to files that decode.
 * The PNG tests work under the system's temporary folder. The art test reads the real picture
 * files, so it depends on those being in place.
 */
#include "engine/render/bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/render/texture_library.h"

using namespace engine;

namespace {

std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

TEST(Png, RoundTripsPixelsTopRowFirst) {
    Bitmap b(3, 2, Color::black());
    b.SetPixel(0, 0, Color::red());
    b.SetPixel(2, 1, Color(0, 0, 1, 0.5f));
    std::string path = TempFile("billiards_bitmap_test.png");
    ASSERT_TRUE(SavePng(path, b));
    Bitmap back;
    ASSERT_TRUE(LoadPng(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    // Both sides are stored bytes, so the 0.5 alpha was already reduced to 8 bits before saving
    // and an exact match can be asked for.
    EXPECT_EQ(back.pixels, b.pixels);
    back.FlipVertically();
    EXPECT_EQ(back.GetPixel(0, 1), Color::red());
    std::remove(path.c_str());
}

TEST(Png, BadFilesGiveAReasonNotACrash) {
    Bitmap b;
    std::string error;
    EXPECT_FALSE(LoadPng(TempFile("billiards_no_such_file.png"), b, &error));
    EXPECT_NE(error.find("billiards_no_such_file.png"), std::string::npos);
    std::string junk = TempFile("billiards_junk.png");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadPng opens it.
    std::ofstream(junk) << "\x89PNG but not really";
    EXPECT_FALSE(LoadPng(junk, b, &error));
    std::remove(junk.c_str());
    EXPECT_FALSE(SavePng(TempFile("billiards_empty.png"), Bitmap(), &error));
    EXPECT_FALSE(SavePng("/no/such/folder/x.png", Bitmap(1, 1), &error));
}

// Every picture the game names by path must be drawn by the art generator.
TEST(Art, EveryNamedPictureExists) {
    std::vector<std::string> names = {
        "image/table/ball_blue", "image/table/shadow",     "image/table/diamond",
        "image/ball/ball_white", "image/ball/ball_yellow", "image/ball/ball_red",
        "image/fx/particle",     "image/fx/glow",          "image/fx/guide_line"};
    for (int n = 1; n <= 4; ++n) {
        names.push_back("image/table/pool_land_" + std::to_string(n));
        names.push_back("image/table/table_" + std::to_string(n) + "_1");
        names.push_back("image/table/table_" + std::to_string(n) + "_2");
    }
    for (const std::string& name : names) {
        std::string file = TextureLibrary::ResolveImage(name);
        ASSERT_FALSE(file.empty()) << name;
        Bitmap b;
        EXPECT_TRUE(LoadPng(file, b)) << name;
        EXPECT_GE(b.width, 32) << name;
    }
    // The loop above stops at 4, so 5 is a name without a picture, and the lookup must answer with
    // an empty path.
    EXPECT_TRUE(TextureLibrary::ResolveImage("image/table/pool_land_5").empty());
}

}  // namespace
