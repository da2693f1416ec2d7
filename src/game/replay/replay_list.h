// The replays a player can pick from: saved/ and recent/ together, newest first, each with its header
// or, for a file that cannot be read, the reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/replay_file.h"

namespace replay_list {

struct Entry {
    std::filesystem::path path;
    bool saved = false;
    std::optional<replay_file::Header> header;  // empty: the file cannot be read
    std::string error;                          // why, when header is empty
    int64_t date = 0;  // the match's start, or the file's time when the header cannot be read
};

std::vector<Entry> List(const std::filesystem::path& savedFolder, const std::filesystem::path& recentFolder);
// The player's own folders.
std::vector<Entry> List();

// "2026-12-26 08:15" in local time.
std::string DateText(int64_t seconds);

}  // namespace replay_list
