/*
 * Runs a set of child processes and exchanges JSON lines with them over pipes. The constructor
 * gives each child a folder, an environment and two pipes; Play writes the stage file into that
 * folder when it changes, then sends strokes and reads answers in chunks. Answers carry no key
 * that is checked here, so they are matched to strokes purely by order. The destructor closes the
 * pipes and reaps the children.
 */
#include "sim_stages_pool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace {

constexpr std::size_t kChunk = 48;  // strokes in flight: their lines fit a pipe, so nobody blocks

std::string ReadLine(std::FILE* f) {
    std::string line;
    char buf[4096];
    // A line longer than the buffer arrives in pieces, and only the piece ending in a newline
    // completes it. At end of file a partial line is still returned; nothing at all means the
    // worker has gone.
    while (std::fgets(buf, sizeof buf, f)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return line;
        }
    }
    if (line.empty()) throw std::runtime_error("a stroke worker stopped");
    return line;
}

}  // namespace

StrokePool::StrokePool(const std::filesystem::path& program, int workers,
                       const std::filesystem::path& scratch, const std::string& tuning) {
    for (int w = 0; w < workers; ++w) {
        Worker k;
        k.root = scratch / ("worker" + std::to_string(w));
        std::filesystem::create_directories(k.root / "data");

        int toChild[2], fromChild[2];
        // Close-on-exec: no worker may hold another's pipe open, or that one never sees its end of input.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe for a stroke worker");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicates on 0 and 1 lose the close-on-exec flag, so they survive into the worker
        // while the original pipe ends do not.
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);

        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "BILLIARDS_ASSETS=", 17) != 0) env.emplace_back(*e);
        env.push_back("BILLIARDS_ASSETS=" + k.root.string());
        std::vector<char*> envp;
        // Pointers are taken only once env has stopped growing, since a reallocation would move
        // the strings. The same holds for args and argv below.
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {program.string()};
        if (!tuning.empty()) args.insert(args.end(), {"--tuning", tuning});
        args.insert(args.end(), {"shot", "--batch", "-"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        const int rc = posix_spawn(&k.pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop the child's ends: while it held fromChild[1] itself, reading from a
        // dead worker would never reach end of file.
        close(toChild[0]);
        close(fromChild[1]);
        if (rc != 0) {
            close(toChild[1]);
            close(fromChild[0]);
            throw std::runtime_error("cannot start a stroke worker: " + std::string(std::strerror(rc)));
        }
        k.in = fdopen(toChild[1], "w");
        k.out = fdopen(fromChild[0], "r");
        m_workers.push_back(std::move(k));
    }
}

StrokePool::~StrokePool() {
    for (Worker& k : m_workers) {
        // Input is closed before the wait, because a worker still waiting for strokes would
        // otherwise never see the end and waitpid would hang.
        if (k.in) std::fclose(k.in);
        if (k.out) std::fclose(k.out);
        if (k.pid > 0) waitpid(k.pid, nullptr, 0);
    }
}

std::vector<nlohmann::json> StrokePool::Play(int w, const std::string& stageText,
                                             const std::vector<nlohmann::json>& strokes) {
    Worker& k = m_workers.at(static_cast<std::size_t>(w));
    if (k.laid != stageText) {
        // The worker reads the file afresh for every stroke, and none of its strokes is in flight now.
        std::ofstream(k.root / "data" / "mission_stage_1", std::ios::trunc) << stageText;
        k.laid = stageText;
    }
    std::vector<nlohmann::json> results;
    results.reserve(strokes.size());
    // 100 strokes go out as 48, 48 and 4, each chunk fully answered before the next is sent.
    for (std::size_t from = 0; from < strokes.size(); from += kChunk) {
        const std::size_t to = std::min(strokes.size(), from + kChunk);
        for (std::size_t i = from; i < to; ++i) {
            nlohmann::json line = strokes[i];
            line["layout"] = "stage:1";
            const std::string text = line.dump() + "\n";
            std::fputs(text.c_str(), k.in);
        }
        // Without the flush, lines could stay in the stdio buffer while the loop below waits for
        // their answers.
        std::fflush(k.in);
        for (std::size_t i = from; i < to; ++i) {
            nlohmann::json r = nlohmann::json::parse(ReadLine(k.out));
            if (r.contains("error"))
                throw std::runtime_error("a stroke worker refused " + strokes[i].dump() + ": " +
                                         r["error"].get<std::string>());
            results.push_back(std::move(r));
        }
    }
    return results;
}
