// Where replays live: "replays" in the user data folder (beside the preferences). Every finished match
// goes into recent/, which keeps the newest kKeepRecent; "save replay" puts one into saved/, which is
// never rotated.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/replay/replay_file.h"

namespace replay_store {

inline constexpr size_t kKeepRecent = 20;

std::filesystem::path Folder();  // <user data>/replays
std::filesystem::path RecentFolder();
std::filesystem::path SavedFolder();

// Writes the replay into recent/ and deletes the oldest beyond kKeepRecent. Returns the file written,
// or empty with error set.
std::filesystem::path SaveRecent(const replay_file::Replay& r, std::string& error);
// Writes the replay into saved/ under a name of its own.
std::filesystem::path SaveKept(const replay_file::Replay& r, std::string& error);
// The replay files of a folder, oldest first.
std::vector<std::filesystem::path> List(const std::filesystem::path& folder);

}  // namespace replay_store
