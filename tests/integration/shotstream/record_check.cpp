// Runs billiards-sim record on a stroke and reads every written record back: each must decode, in
// order of time, the stroke first and the end record (and only it) last.
//   shotstream_record_check <billiards-sim> <out dir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/multiplayer/action_codec.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::filesystem::path dir = argv[2];
    // The loop below reads whatever numbered files it finds, so records left by an earlier run
    // would mix with the new ones.
    std::filesystem::remove_all(dir);
    std::string cmd = std::string(argv[1]) + " record --aim 8 --power 0.7 --out " + dir.string();
    if (std::system(cmd.c_str()) != 0) return std::puts("failure: billiards-sim record failed"), 1;
    int n = 0, hits = 0;
    // Below zero, so a first record at time 0 passes; equal times pass too.
    float last = -1;
    for (;; ++n) {
        char name[32], after[32];
        // File numbers start at 1: with n = 0 this reads 0001.bin and looks ahead to 0002.bin.
        std::snprintf(name, sizeof name, "%04d.bin", n + 1);
        std::snprintf(after, sizeof after, "%04d.bin", n + 2);
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) break;
        action_codec::Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto d = action_codec::Decode(b);
        if (!d.data) return std::printf("failure: %s: %s\n", name, d.error.c_str()), 1;
        if (d.data->fTime < last) return std::printf("failure: %s goes back in time\n", name), 1;
        last = d.data->fTime;
        if (n == 0 && d.data->iAction != 1) return std::puts("failure: the stroke is not first"), 1;
        if (d.data->iAction == 20 || d.data->iAction == 30) ++hits;
        bool end = d.data->iAction == 100;
        if (end != d.data->bCompleted) return std::printf("failure: %s end flag\n", name), 1;
        // Equal means failure: an end record with a successor, or another record without one. A
        // gap in the numbering is therefore caught at the record before it.
        if (end == std::filesystem::exists(dir / after))
            return std::printf("failure: %s end record not last\n", name), 1;
    }
    std::printf("records=%d contacts=%d seconds=%.2f\n", n, hits, double(last));
    // An empty directory skips every check in the loop, so a minimum of records and contacts is
    // required here.
    return n > 10 && hits > 0 ? 0 : 1;
}
