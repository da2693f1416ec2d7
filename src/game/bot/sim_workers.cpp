/*
 * Judges strokes by simulating them, either in child processes or on a simulator in this process.
 * The constructor starts the children with pipes on their standard input and output.
 * SimWorkers::Judge sends strokes as JSON lines built by StrokeLine and turns the replies into
 * outcomes through ReadLine and OutcomeFromAnswer. A reply is matched to its stroke by order
 * alone, so a worker has to answer one line per stroke, in the order received. TableJudge gets its
 * outcomes from a direct Play call and follows the same rules for points, fouls and ball
 * positions.
 */
#include "game/bot/sim_workers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "game/scenes/table_sim.h"

extern char** environ;

namespace {

// Strokes in flight per worker: the lines both ways fit a pipe, so neither side blocks on the other.
constexpr std::size_t kChunk = 32;

// A line longer than the buffer arrives in pieces, which are joined until one ends in a newline.
// End of input before that newline throws, even if part of a line was read.
std::string ReadLine(std::FILE* f) {
    std::string line;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return line;
        }
    }
    throw std::runtime_error("a stroke worker stopped");
}

}  // namespace

// Carries the same stroke fields as SpecOf, so a field added to one belongs in the other too, or
// the two judges would play different strokes.
nlohmann::json StrokeLine(const BotTable& table, const BotStroke& s) {
    nlohmann::json balls = nlohmann::json::array();
    for (const engine::Vector2& b : table.balls) balls.push_back({b.x, b.y});
    return {{"layout", table.fourBall ? "practice4" : "practice3"},
            {"balls", balls},
            {"aim", s.aimDeg},
            {"power", s.power},
            {"elevation", s.elevationDeg},
            {"spin", {s.spin.x, s.spin.y}}};
}

StrokeOutcome OutcomeFromAnswer(const nlohmann::json& a) {
    if (a.contains("error"))
        throw std::runtime_error("a stroke worker refused a stroke: " + a["error"].dump());
    StrokeOutcome o;
    // A negative score marks a foul: -1 becomes 0 points with foul set, while 2 stays 2 without a
    // foul.
    const int points = a.at("verdict").at("points").get<int>();
    o.points = std::max(0, points);
    o.foul = points < 0;
    for (const nlohmann::json& b : a.at("balls")) {
        // The answer holds three coordinates for a ball; the table plane is the first and the
        // third, so index 1 is skipped.
        const nlohmann::json& p = b.at("position");
        o.finalBalls.push_back({p[0].get<float>(), p[2].get<float>()});
    }
    return o;
}

SimWorkers::SimWorkers(const std::filesystem::path& program, int workers) {
    if (program.empty() || !std::filesystem::exists(program))
        throw std::runtime_error("no simulator at \"" + program.string() + "\"");
    for (int w = 0; w < workers; ++w) {
        int toChild[2], fromChild[2];
        // Close-on-exec: no worker may hold another's pipe open, or that one never sees its end of input.
        if (pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for a stroke worker");
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            throw std::runtime_error("no pipe for a stroke worker");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies made by dup2 do not inherit close-on-exec, so descriptors 0 and 1 stay open
        // in the worker while the original pipe ends close.
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        std::vector<std::string> args = {program.string(), "shot", "--batch", "-"};
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must stay alive and unchanged until
        // the spawn call returns.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        Worker k;
        const int rc = posix_spawn(&k.pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up the child's ends whether or not the spawn worked. If it kept the
        // write end of fromChild, ReadLine would never see end of input after a worker died.
        close(toChild[0]);
        close(fromChild[1]);
        // posix_spawn returns the error number itself, so the message is built from rc and not
        // from errno.
        if (rc != 0) {
            close(toChild[1]);
            close(fromChild[0]);
            throw std::runtime_error("cannot start a stroke worker: " + std::string(std::strerror(rc)));
        }
        k.in = fdopen(toChild[1], "w");
        k.out = fdopen(fromChild[0], "r");
        m_workers.push_back(k);
    }
}

SimWorkers::~SimWorkers() {
    for (Worker& k : m_workers) {
        if (k.in) std::fclose(k.in);  // its end of input: the worker finishes and leaves
        if (k.out) std::fclose(k.out);
        // Waiting comes after closing the pipes, since a worker still expecting input would not
        // exit; the wait also keeps it from staying behind as a zombie.
        if (k.pid > 0) waitpid(k.pid, nullptr, 0);
    }
}

std::filesystem::path SimWorkers::Beside(const std::filesystem::path& exe) {
    std::error_code ec;
    const std::filesystem::path p = exe.parent_path() / "billiards-sim";
    return std::filesystem::exists(p, ec) ? p : std::filesystem::path{};
}

std::vector<StrokeOutcome> SimWorkers::Judge(const BotTable& table, const std::vector<BotStroke>& strokes) {
    std::vector<StrokeOutcome> out(strokes.size());
    const std::size_t n = m_workers.size();
    std::size_t next = 0;
    while (next < strokes.size()) {
        // One chunk to every worker, then their answers: the workers play at the same time.
        std::vector<std::pair<std::size_t, std::size_t>> given(n, {0, 0});
        for (std::size_t w = 0; w < n && next < strokes.size(); ++w) {
            // With 70 strokes and two workers, the first round hands out 0 to 31 and 32 to 63. The
            // second gives 64 to 69 to worker 0, and worker 1 keeps an empty range, so nothing is
            // read from it.
            const std::size_t to = std::min(strokes.size(), next + kChunk);
            for (std::size_t i = next; i < to; ++i)
                std::fputs((StrokeLine(table, strokes[i]).dump() + "\n").c_str(), m_workers[w].in);
            // Without the flush, lines could stay in the stdio buffer while both sides wait for
            // each other.
            std::fflush(m_workers[w].in);
            given[w] = {next, to};
            next = to;
        }
        for (std::size_t w = 0; w < n; ++w)
            for (std::size_t i = given[w].first; i < given[w].second; ++i)
                out[i] = OutcomeFromAnswer(nlohmann::json::parse(ReadLine(m_workers[w].out)));
    }
    return out;
}

ShotSpec SpecOf(const BotTable& table, const BotStroke& s) {
    ShotSpec spec;
    spec.layout = table.fourBall ? "practice4" : "practice3";
    spec.balls = table.balls;
    spec.aimDeg = s.aimDeg;
    spec.power = s.power;
    spec.elevationDeg = s.elevationDeg;
    spec.spin = s.spin;
    spec.measure = false;
    return spec;
}

std::vector<StrokeOutcome> TableJudge::Judge(const BotTable& table, const std::vector<BotStroke>& strokes) {
    std::vector<StrokeOutcome> out;
    out.reserve(strokes.size());
    for (const BotStroke& s : strokes) {
        const ShotResult r = m_sim.Play(SpecOf(table, s));
        StrokeOutcome o;
        o.points = std::max(0, r.verdict.points);
        o.foul = r.verdict.points < 0;
        for (const engine::Vector3& p : r.finalPosition) o.finalBalls.push_back({p.x, p.z});
        out.push_back(o);
    }
    return out;
}
