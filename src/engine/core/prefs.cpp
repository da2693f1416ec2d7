/*
 * Keeps preferences as one JSON object in memory and mirrors it to disk. An entry holds its value
 * beside a type tag, and the typed getters return the caller's default when the tag or the JSON
 * kind does not match. The first access reads the file; setters change the object and then rewrite
 * the file whole. The store is one process-wide static, to be used from one thread at a time.
 */
#include "engine/core/prefs.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {
using json = nlohmann::json;

struct Store {
    std::filesystem::path path;
    json values = json::object();
    bool loaded = false;
};

Store& S() {
    static Store s;
    return s;
}

void Load() {
    Store& s = S();
    if (s.loaded) return;
    // Set before reading, so a missing or corrupt file is tried once and then counts as an empty
    // store.
    s.loaded = true;
    s.values = json::object();
    if (s.path.empty()) s.path = Prefs::UserDataDir() / "prefs.json";
    std::ifstream in(s.path, std::ios::binary);
    if (!in) return;
    std::stringstream buf;
    buf << in.rdbuf();
    // With exceptions turned off, broken text gives a discarded value, which is not an object and
    // so is handled like a bare array.
    json j = json::parse(buf.str(), nullptr, false);
    bool ok = j.is_object();
    if (ok)
        for (auto& [k, v] : j.items())
            if (!v.is_object() || !v.contains("v") || !v.contains("t")) ok = false;
    if (!ok) {
        spdlog::error("preferences file {} is corrupt; starting with empty preferences", s.path.string());
        std::error_code ec;
        std::filesystem::rename(s.path, s.path.string() + ".corrupt", ec);
        return;
    }
    s.values = std::move(j);
}

void Write() {
    Store& s = S();
    std::error_code ec;
    std::filesystem::create_directories(s.path.parent_path(), ec);
    std::string tmp = s.path.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename below; a failed write returns early
        // and leaves the previous file in place.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            spdlog::error("cannot write preferences to {}", tmp);
            return;
        }
        out << s.values.dump();
        out.flush();
        if (!out) {
            spdlog::error("cannot write preferences to {}", tmp);
            return;
        }
    }
    std::filesystem::rename(tmp, s.path, ec);
    if (ec) spdlog::error("cannot replace preferences file {}: {}", s.path.string(), ec.message());
}

const json* Find(const std::string& key, const char* type) {
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end()) return nullptr;
    if ((*it)["t"] != type) return nullptr;
    // Points into the store, so it holds only until the entry is changed or removed.
    return &(*it)["v"];
}

void Put(const std::string& key, const char* type, json v) {
    Load();
    // Setting AdsCount to 2 stores {"t":"int","v":2} under that key; setting a key again replaces
    // both type and value.
    S().values[key] = json{{"t", type}, {"v", std::move(v)}};
    Write();
}
}  // namespace

int Prefs::GetInt(const std::string& key, int def) {
    const json* v = Find(key, "int");
    return v && v->is_number_integer() ? v->get<int>() : def;
}

float Prefs::GetFloat(const std::string& key, float def) {
    const json* v = Find(key, "float");
    return v && v->is_number() ? v->get<float>() : def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    const json* v = Find(key, "string");
    return v && v->is_string() ? v->get<std::string>() : def;
}

void Prefs::SetInt(const std::string& key, int v) {
    Put(key, "int", v);
}
void Prefs::SetFloat(const std::string& key, float v) {
    Put(key, "float", v);
}
void Prefs::SetString(const std::string& key, const std::string& v) {
    Put(key, "string", v);
}

bool Prefs::HasKey(const std::string& key) {
    Load();
    return S().values.contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
    Load();
    if (S().values.erase(key) > 0) Write();
}

void Prefs::DeleteAll() {
    Load();
    S().values = json::object();
    Write();
}

void Prefs::Save() {
    Load();
    Write();
}

std::filesystem::path Prefs::Path() {
    Load();
    return S().path;
}

void Prefs::SetPath(const std::filesystem::path& p) {
    S().path = p;
    // Dropping the flag makes Load read the new file and replace the values in memory. An empty
    // path falls back to the default one.
    S().loaded = false;
    Load();
}

std::filesystem::path Prefs::UserDataDir() {
    // A variable that is set but empty counts as unset and the next choice is tried.
    if (const char* d = std::getenv("BILLIARDS_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "billiards";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local/share/billiards";
    return std::filesystem::temp_directory_path() / "billiards";
}

}  // namespace engine
