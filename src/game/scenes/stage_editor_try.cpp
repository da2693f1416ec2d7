/*
 * Turns a stage number into a stroke string and starts a second copy of the running program with
 * it. PackagedSolutionStroke loads the JSON text for SolutionStroke, whose result is the stroke
 * LaunchTry takes; the process id LaunchTry returns is what TryRunning polls. A failure is an
 * empty result or a 0 id, and the reason is written only when why is not null. Where __unix__ is
 * not defined, LaunchTry refuses and TryRunning reports false.
 */
#include "game/scenes/stage_editor_try.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/resources.h"

#if defined(__unix__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

std::optional<std::string> SolutionStroke(std::string_view solutionsJson, int stage, std::string* why) {
    auto fail = [&](std::string s) -> std::optional<std::string> {
        if (why) *why = std::move(s);
        return std::nullopt;
    };
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value and fails like a missing stages array.
    nlohmann::json root = nlohmann::json::parse(solutionsJson.begin(), solutionsJson.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("stages") || !root["stages"].is_array())
        return fail("The solutions file is not readable.");
    for (const nlohmann::json& s : root["stages"]) {
        if (!s.is_object() || s.value("stage", 0) != stage) continue;
        const nlohmann::json spin = s.value("spin", nlohmann::json::array({0, 0}));
        auto num = [](const nlohmann::json& o, const char* key, double fallback) {
            auto it = o.find(key);
            return it != o.end() && it->is_number() ? it->get<double>() : fallback;
        };
        if (!s.contains("aim") || !s.contains("power") || !spin.is_array() || spin.size() != 2 ||
            !spin[0].is_number() || !spin[1].is_number())
            return fail("The solution of stage " + std::to_string(stage) + " is incomplete.");
        char buf[160];
        // An entry with only aim 12.5 and power 0.8 gives
        // "12.5000,0.8000,0.0000,0.0000,0.0000,50"; a fractional push is cut to its whole part.
        std::snprintf(buf, sizeof buf, "%.4f,%.4f,%.4f,%.4f,%.4f,%d", num(s, "aim", 0), num(s, "power", 0),
                      num(s, "elevation", 0), spin[0].get<double>(), spin[1].get<double>(),
                      static_cast<int>(num(s, "push", 50)));
        return std::string(buf);
    }
    return fail("There is no solution for stage " + std::to_string(stage) + " to try.");
}

std::optional<std::string> PackagedSolutionStroke(int stage, std::string* why) {
    std::optional<std::string> text = engine::Resources::LoadText("data/mission_solutions.json");
    if (!text) {
        if (why) *why = "There is no solutions file (data/mission_solutions.json).";
        return std::nullopt;
    }
    return SolutionStroke(*text, stage, why);
}

#if defined(__unix__)
int LaunchTry(int stage, const std::string& stroke, std::string* why) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        if (why) *why = "Cannot find this program to start a try: " + ec.message();
        return 0;
    }
    std::vector<std::string> args = {self.string(), "--play", "mission:" + std::to_string(stage),
                                     "--stroke",    stroke,   "--no-local-backend"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // the spawn returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (int err = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ); err != 0) {
        if (why) *why = std::string("Cannot start a try: ") + std::strerror(err);
        return 0;
    }
    return static_cast<int>(pid);
}

bool TryRunning(int pid) {
    if (pid <= 0) return false;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once it is collected and -1 when
    // there is nothing left to collect, so the last two both read as finished.
    return waitpid(pid, &status, WNOHANG) == 0;
}
#else
int LaunchTry(int, const std::string&, std::string* why) {
    if (why) *why = "Try is not available on this platform.";
    return 0;
}
bool TryRunning(int) {
    return false;
}
#endif
