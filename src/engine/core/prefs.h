// The device's key-value store: ints, floats and strings in one file in the user data folder.
// Every change is written at once, atomically (temporary file, then rename), so a crash loses nothing.
// A corrupt file reads as empty, with a log line; it is kept beside as "<file>.corrupt".
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Prefs {
public:
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void SetString(const std::string& key, const std::string& v);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // The file in use; by default "prefs.json" in UserDataDir(). Setting it reloads.
    static std::filesystem::path Path();
    static void SetPath(const std::filesystem::path& p);
    // BILLIARDS_DATA_DIR, else $XDG_DATA_HOME/billiards, else ~/.local/share/billiards.
    static std::filesystem::path UserDataDir();
};

}  // namespace engine
