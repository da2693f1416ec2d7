// Runs a fuzz target without libFuzzer: the corpus files first, then seeded random inputs and
// mutations of the corpus. Used when the compiler has no libFuzzer (g++), so every build still
// throws malformed input at every parser.
//   <target> [-runs=N] [-seed=S] [-max_len=L] [corpus files or folders...]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The fuzz target defines this libFuzzer entry point; C linkage keeps its name unmangled, so the
// same target links with this driver or with libFuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int main(int argc, char** argv) {
    long runs = 2000;
    uint64_t seed = 1;
    size_t maxLen = 4096;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("-runs=", 0) == 0)
            runs = std::atol(a.c_str() + 6);
        else if (a.rfind("-seed=", 0) == 0)
            seed = std::strtoull(a.c_str() + 6, nullptr, 10);
        else if (a.rfind("-max_len=", 0) == 0)
            maxLen = std::strtoull(a.c_str() + 9, nullptr, 10);
        else if (a.rfind("-", 0) == 0)
            continue;  // libFuzzer flags we do not know
        else if (std::filesystem::is_directory(a)) {
            // Directory order is unspecified, so the same seed can pick other files where the
            // folder lists differently; naming the files one by one fixes the order.
            for (auto& e : std::filesystem::directory_iterator(a))
                if (e.is_regular_file()) corpus.push_back(ReadFile(e.path()));
        } else if (std::filesystem::is_regular_file(a)) {
            corpus.push_back(ReadFile(a));
        }
    }
    // Corpus inputs run unchanged, even those longer than maxLen.
    for (auto& c : corpus) LLVMFuzzerTestOneInput(c.data(), c.size());

    std::mt19937_64 rng(seed);
    std::vector<uint8_t> buf;
    for (long r = 0; r < runs; ++r) {
        // About three rounds in four edit a copy of a corpus input; the rest, and every round
        // without a corpus, use random bytes. The emptiness test also keeps the modulo below from
        // dividing by zero.
        if (!corpus.empty() && rng() % 4 != 0) {
            buf = corpus[rng() % corpus.size()];
            int edits = 1 + static_cast<int>(rng() % 8);
            for (int e = 0; e < edits; ++e) {
                switch (rng() % 4) {
                    case 0:
                        if (!buf.empty()) buf[rng() % buf.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
                        break;
                    case 1:
                        if (!buf.empty()) buf[rng() % buf.size()] = static_cast<uint8_t>(rng());
                        break;
                    case 2:
                        // maxLen limits growth here but does not shorten a longer corpus file. The
                        // + 1 lets the new byte go after the last one too, and makes an empty
                        // buffer work: rng() % 1 is 0.
                        if (buf.size() < maxLen)
                            buf.insert(buf.begin() + static_cast<long>(rng() % (buf.size() + 1)),
                                       static_cast<uint8_t>(rng()));
                        break;
                    case 3:
                        if (!buf.empty()) buf.erase(buf.begin() + static_cast<long>(rng() % buf.size()));
                        break;
                }
            }
        } else {
            // Lengths run from 0 to maxLen inclusive; with -max_len=0 the divisor is 1, not 0.
            buf.resize(rng() % (maxLen + 1));
            for (auto& b : buf) b = static_cast<uint8_t>(rng());
        }
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    // Reaching this line is the pass: a crash or a sanitizer abort ends the process before it.
    std::printf("fuzz: %zu corpus inputs and %ld generated inputs, no crash\n", corpus.size(), runs);
    return 0;
}
