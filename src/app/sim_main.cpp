// billiards-sim: the table on the real game code, without a window.
//   billiards-sim shot --layout practice3 --aim 12 --power 0.8 --spin 0.5,0 --json
//   billiards-sim shot --batch strokes.jsonl      (one stroke object per line, one result per line)
//   billiards-sim stages --seed 1 --out assets/data --threads 8 --report
//   billiards-sim stages --check
//   billiards-sim record --aim 12 --power 0.8 --out /tmp/records
//   billiards-sim report
//   billiards-sim bench
//   billiards-sim referee --mode threeball --turn 0 --log 2,10,k,k,10,10,1
//   billiards-sim match --play practice:fourball:double --seed 3 --strokes 500
//   billiards-sim bot --level 5 --turns 500 --mode three
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "sim_batch.h"
#include "sim_bot.h"
#include "sim_record.h"
#include "sim_referee.h"
#include "sim_replay.h"
#include "sim_report.h"
#include "sim_stages.h"
#include "sim_stress.h"

namespace {

using nlohmann::json;

// Starts from TableTuning's defaults and overwrites the keys named in the text, so a key left out
// keeps its default. When a key is repeated the last value wins: "mass=1,mass=2" ends with a mass
// of 2.
TableTuning ParseTuning(const std::string& text) {
    TableTuning t;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ',')) {
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            throw std::invalid_argument("--tuning: \"" + item + "\" is not key=value");
        const std::string key = item.substr(0, eq);
        float v = 0;
        try {
            v = std::stof(item.substr(eq + 1));
        } catch (const std::exception&) {
            throw std::invalid_argument("--tuning: \"" + item + "\" has no number");
        }
        // Written as a negated test because stof accepts "nan", for which every comparison is
        // false; v < 0 would let it through. Both 0 and 100 pass this general range, and some keys
        // narrow it below.
        if (!(v >= 0) || v > 100) throw std::invalid_argument("--tuning: " + key + " is out of range");
        // A key whose extra condition fails matches no later branch and lands in the final else.
        // For example, "nose=1.5" passes the range above, fails v <= 1 and is refused there, as is
        // "mass=0", which is why that message covers both unknown names and values out of range.
        if (key == "mass" && v > 0)
            t.mass = v;
        else if (key == "drag")
            t.drag = v;
        else if (key == "angularDrag")
            t.angularDrag = v;
        else if (key == "cloth")
            t.cloth.dynamicFriction = v;
        else if (key == "roll")
            t.cloth.rollingFriction = v;
        else if (key == "cushion")
            t.cushion.dynamicFriction = v;
        else if (key == "cushionBounce" && v <= 1)
            t.cushion.bounciness = v;
        else if (key == "nose" && v <= 1)
            t.noseHeight = v;
        else if (key == "spin")
            t.cloth.spinningFriction = v;
        else if (key == "cushionFalloff")
            t.cushion.bounceFalloff = v;
        else if (key == "slowBounce")
            t.cushion.slowBounce = v;
        else if (key == "bounceKnee" && v > 0)
            t.cushion.bounceKnee = v;
        else if (key == "grip")
            t.cushion.gripSpeed = v;

        else
            throw std::invalid_argument("--tuning: unknown or out-of-range \"" + item + "\"");
    }
    return t;
}

void PrintText(const ShotSpec& spec, const ShotResult& r) {
    std::printf("contacts:");
    for (const ShotContact& c : r.contacts) std::printf(" %d@%.3fs", c.ball, c.time);
    std::printf("\n");
    // Skips balls out of play but keeps the index of the others, so the numbers printed can have
    // gaps, while ShotJson lists them all.
    for (std::size_t i = 0; i < r.finalPosition.size(); ++i)
        if (r.inPlay[i])
            std::printf("ball %zu: (%.3f, %.3f) path %.2f stopped at %.2f s\n", i, r.finalPosition[i].x,
                        r.finalPosition[i].z, r.pathLength[i], r.stopTime[i]);
    std::printf("%.3f s simulated in %lld steps, %.2f ms%s\n", r.simSeconds, r.steps, r.wallMs,
                r.settled ? "" : " (not settled)");
    const StrokeVerdict& v = r.verdict;
    // Only 0, 1 and 2 have a word of their own; any other value of success prints as missed.
    const char* outcome = r.success == 1   ? "scored"
                          : r.success == 2 ? "finished"
                          : r.success == 0 ? "failed"
                                           : "missed";
    // An empty caption prints as nothing, its leading comma included, because both strings are
    // then empty. The singular is for exactly one point, so 0 prints as "0 points".
    std::printf("referee: %s, %d point%s, bank %d%s%s, the turn %s\n", outcome, v.points,
                v.points == 1 ? "" : "s", v.bank, v.caption.empty() ? "" : ", caption ", v.caption.c_str(),
                r.turnPasses ? "passes" : "stays");
    if (spec.layout.rfind("stage:", 0) == 0) std::printf("mission: %s\n", MissionWord(r.verdict.mission));
}

}  // namespace

// Declares every subcommand and binds its options to local variables, parses, then runs the one
// branch that matches. The options hold references to these locals, so each variable must be
// declared in main's own scope and outlive the parse. Exit codes are 0 for success, 1 for a run
// that finished but found bad lines or failed checks, 2 for a bad argument and 3 for any other
// exception; a command that returns its own code passes it through rc.
int main(int argc, char** argv) {
    CLI::App cli{"billiards-sim: the carom table on the real game code, headless"};
    // Exactly one subcommand per run, which is what lets shot and record below write to the same
    // variables without disturbing each other.
    cli.require_subcommand(1);

    ShotSpec spec;
    // Positions and spin are taken as text and turned into vectors after the parse, inside the try
    // block, so that a malformed one is reported by the handler there and ends with code 2.
    std::string balls, spin = "0,0";
    bool asJson = false;
    CLI::App* shot = cli.add_subcommand("shot", "play one stroke of the cue ball and print what happened");
    // capture_default_str reads the variable at this moment to show its value in the help, so a
    // default has to be set before the option is declared.
    shot->add_option("--layout", spec.layout, "practice3, practice4 or stage:N")->capture_default_str();
    shot->add_option("--balls", balls, "ball positions x,z;x,z;... (x = 100 leaves a ball out of play)");
    shot->add_option("--aim", spec.aimDeg, "aim in degrees, 0 = +x (towards the red), 90 = +z");
    shot->add_option("--power", spec.power, "power, 0..1 of the cue's full strength")->capture_default_str();
    shot->add_option("--elevation", spec.elevationDeg, "cue elevation in degrees, 0..90");
    shot->add_option("--spin", spin, "spin lever X,Y, each -1..1 (X right, Y top)");
    shot->add_option("--push", spec.push, "push, 0..100 (50 neutral)")->capture_default_str();
    shot->add_option("--cue", spec.cue, "cue catalogue row 0..9")->capture_default_str();
    // The samples appear only in JSON output; PrintText leaves them out.
    shot->add_option("--trace", spec.traceMs, "sample every ball every MS milliseconds of game time");
    shot->add_flag("--json", asJson, "print JSON");
    std::string batch;
    shot->add_option(
        "--batch", batch,
        "play one stroke per line of FILE (- for standard input), each a JSON object of the "
        "options above (the command line's are the defaults), and print one JSON result per line");

    StagesOptions stagesOptions;
    bool check = false, checkVerbose = false;
    std::string solutions;
    CLI::App* stages = cli.add_subcommand(
        "stages", "make the mission stages: layouts proven by a clearing stroke, easy to hard");
    stages->add_option("--seed", stagesOptions.seed, "random seed")->capture_default_str();
    stages->add_option("--out", stagesOptions.out, "folder for mission_stage_1.. and mission_solutions.json");
    // Both ends of the range are allowed, and the parser refuses a value outside it before any
    // worker is started.
    stages->add_option("--threads", stagesOptions.threads, "stroke workers (processes)")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    stages->add_flag("--report", stagesOptions.report, "print every stage's difficulty and hint");
    stages->add_option("--count", stagesOptions.count, "stages to make")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    stages
        ->add_option("--samples", stagesOptions.samples,
                     "sampled strokes to find out whether a layout clears")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    stages->add_option("--measure", stagesOptions.measure, "more sampled strokes for a layout that clears")
        ->capture_default_str()
        ->check(CLI::Range(0, 1000000));
    stages
        ->add_option("--pool", stagesOptions.pool,
                     "kept layouts to choose the stages from (0: three per stage)")
        ->check(CLI::Range(0, 100000));
    stages->add_option("--layouts", stagesOptions.maxLayouts, "layouts to try at most (0: 30 per stage)")
        ->check(CLI::Range(0, 10000000));
    // Turns the subcommand from making stages into checking them. The two take different branches
    // below: checking plays on a table in this process and does not need --out.
    stages->add_flag("--check", check, "replay every stage's solution on its stage file instead");
    stages->add_option("--solutions", solutions,
                       "solutions file for --check (default: data/mission_solutions.json)");
    stages->add_flag("--verbose", checkVerbose, "with --check: every stage's verdict");

    // The same stroke options as shot.
    std::string outDir;
    CLI::App* record =
        cli.add_subcommand("record", "play one stroke through the shot recorder, one file per record");
    // Bound to the same spec, balls and spin as shot, so a change to an option's meaning has to be
    // made in both places. There is no --trace here, so traceMs keeps its default.
    record->add_option("--layout", spec.layout, "practice3, practice4 or stage:N")->capture_default_str();
    record->add_option("--balls", balls, "ball positions x,z;x,z;... (x = 100 leaves a ball out of play)");
    record->add_option("--aim", spec.aimDeg, "aim in degrees, 0 = +x (towards the red), 90 = +z");
    record->add_option("--power", spec.power, "power, 0..1 of the cue's full strength")
        ->capture_default_str();
    record->add_option("--elevation", spec.elevationDeg, "cue elevation in degrees, 0..90");
    record->add_option("--spin", spin, "spin lever X,Y, each -1..1 (X right, Y top)");
    record->add_option("--push", spec.push, "push, 0..100 (50 neutral)")->capture_default_str();
    record->add_option("--cue", spec.cue, "cue catalogue row 0..9")->capture_default_str();
    record->add_option("--out", outDir, "folder for 0001.bin ...")->required();

    bool verbose = false;
    CLI::App* report = cli.add_subcommand("report", "the tuning figures and whether each meets its target");
    report->add_flag("--verbose", verbose, "print the shots behind each figure");
    bool quick = false;
    report->add_flag("--quick", quick, "leave out the three-cushion search");

    int strokes = 200;
    CLI::App* bench = cli.add_subcommand("bench", "simulated seconds per wall-clock second");
    bench->add_option("--strokes", strokes, "strokes to time")->check(CLI::Range(1, 100000));

    int stressStrokes = 1000;
    unsigned stressSeed = 1;
    bool stressVerbose = false;
    CLI::App* stress = cli.add_subcommand(
        "stress", "random full-power strokes: no ball flies, leaves the table or passes through another");
    stress->add_option("--strokes", stressStrokes, "strokes to play")->check(CLI::Range(1, 100000));
    stress->add_option("--seed", stressSeed, "random seed")->capture_default_str();
    stress->add_flag("--verbose", stressVerbose, "print every stroke");

    // Constructed before the parse because it is handed the parser, and asked only afterwards,
    // through Chosen, whether the command line picked one of its commands.
    RefereeCommands refereeCommands(cli);

    BotRunOptions botOptions;
    CLI::App* bot =
        cli.add_subcommand("bot", "the practice opponent's share of scoring turns from random positions");
    bot->add_option("--level", botOptions.level, "level 1..5 (0: every level)")->capture_default_str();
    bot->add_option("--turns", botOptions.turns, "turns per level")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    bot->add_option("--mode", botOptions.mode, "three or four")->capture_default_str();
    bot->add_option("--threads", botOptions.threads, "search workers (processes)")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    bot->add_option("--seed", botOptions.seed, "seed of the positions")->capture_default_str();
    bot->add_flag("--verbose", botOptions.verbose, "print every turn");

    ReplayCheckOptions replayOptions;
    CLI::App* replay =
        cli.add_subcommand("replay", "what a replay file holds; --verify plays its strokes again");
    // A name without dashes makes this a positional argument: the path simply follows the word
    // replay.
    replay->add_option("file", replayOptions.file, "the replay file")->required();
    replay->add_flag("--verify", replayOptions.verify,
                     "play each stroke again from its first record and check where every ball ends");
    replay->add_option("--tolerance", replayOptions.tolerance, "how far a ball may end from the file's place")
        ->capture_default_str();
    replay->add_flag("--quiet", replayOptions.quiet, "only the strokes that differ, and the summary");

    std::string tuningText;
    // Added to the program itself and not to a subcommand, so it goes before the subcommand's
    // name, as in billiards-sim --tuning mass=0.2 shot. It stays text here and is checked by
    // ParseTuning inside the try block.
    cli.add_option(
        "--tuning", tuningText,
        "try other scene values: "
        "mass=,drag=,angularDrag=,cloth=,roll=,spin=,cushion=,cushionBounce=,cushionFalloff=,slowBounce=,"
        "bounceKnee=,grip=,nose=");

    // The macro returns from main on a parse error and also after --help, so nothing below runs in
    // those cases and no settings file needs removing.
    CLI11_PARSE(cli, argc, argv);

    // Tools must not touch the player's own settings.
    engine::Prefs::SetPath(std::filesystem::temp_directory_path() /
                           ("billiards-sim-" + std::to_string(getpid()) + ".prefs"));
    // spdlog's default logger writes to standard output, where informational messages would land
    // between the JSON lines that a caller parses.
    spdlog::set_level(spdlog::level::warn);
    int rc = 0;
    try {
        // The first three branches do not use the table made in the last one, so they are tested
        // first and do not pay for building it. The remaining commands share that table.
        if (refereeCommands.Chosen()) {
            rc = refereeCommands.Run();
        } else if (*bot) {
            // On Linux this link gives the path of the running executable whatever argv[0] says,
            // so the workers are started from this same program.
            rc = RunBotTurns(botOptions, std::filesystem::read_symlink("/proc/self/exe"));
        } else if (*stages && !check) {
            if (stagesOptions.out.empty()) throw std::invalid_argument("stages: --out is required");
            ParseTuning(tuningText);  // refused here rather than by every worker
            // The workers are separate processes and cannot share a parsed struct, so the text is
            // handed on and the result of the parse above is dropped.
            stagesOptions.tuning = tuningText;
            rc = RunStages(stagesOptions, std::filesystem::read_symlink("/proc/self/exe"));
        } else {
            // Without --tuning no key is read and TableTuning's defaults stand.
            TableSim sim(ParseTuning(tuningText));
            if (*replay) {
                rc = RunReplayCheck(sim, replayOptions);
            } else if (*record) {
                spec.balls = balls.empty() ? std::vector<engine::Vector2>{} : ParsePairs(balls, "--balls");
                spec.spin = ParsePair(spin, "--spin");
                rc = RecordStroke(sim, spec, outDir);
            } else if (*shot && !batch.empty()) {
                // The command line's options are every line's defaults.
                spec.balls = balls.empty() ? std::vector<engine::Vector2>{} : ParsePairs(balls, "--balls");
                // The command line's spin has to be parsed before the batch starts, since each
                // line that names no spin takes this value. An error in it ends the program
                // instead of being answered line by line.
                spec.spin = ParsePair(spin, "--spin");
                if (batch == "-") {
                    // The count of bad lines is reduced to 0 or 1 because an exit status keeps
                    // only its low eight bits: 256 bad lines returned directly would look like
                    // success.
                    rc = RunBatch(sim, std::cin, std::cout, spec) == 0 ? 0 : 1;
                } else {
                    std::ifstream in(batch);
                    // A file that cannot be opened counts as a bad argument and ends with code 2,
                    // not as an empty batch that succeeds.
                    if (!in) throw std::invalid_argument("--batch: cannot read " + batch);
                    rc = RunBatch(sim, in, std::cout, spec) == 0 ? 0 : 1;
                }
            } else if (*stages && check) {
                const std::filesystem::path file =
                    solutions.empty() ? engine::Resources::Root() / "data" / "mission_solutions.json"
                                      : std::filesystem::path(solutions);
                // Zero from CheckStages is success; any other result becomes 1.
                rc = CheckStages(sim, file, checkVerbose) == 0 ? 0 : 1;
            } else if (*shot) {
                // Reached only without --batch, because the batch branch is tested first and *shot
                // is true in both cases. Moving this branch above that one would make --batch have
                // no effect.
                spec.balls = balls.empty() ? std::vector<engine::Vector2>{} : ParsePairs(balls, "--balls");
                spec.spin = ParsePair(spin, "--spin");
                ShotResult r = sim.Play(spec);
                // This JSON is indented over several lines for reading, unlike the batch output,
                // which needs one line per result. Either way rc stays 0 even when the stroke
                // misses: the code tells whether the stroke could be played, not how it went.
                if (asJson)
                    std::cout << ShotJson(spec, r).dump(2) << "\n";
                else
                    PrintText(spec, r);
            } else if (*report) {
                // The report returns a bool where true is good, so the mapping to an exit code
                // runs the other way from the counts above.
                rc = PrintTuningReport(sim, verbose, quick) ? 0 : 1;
            } else if (*bench) {
                // A timing has no pass or fail, so rc is left at 0.
                PrintBench(sim, strokes);
            } else if (*stress) {
                rc = RunStress(sim, stressStrokes, stressSeed, stressVerbose).violations == 0 ? 0 : 1;
            }
        }
    } catch (const std::invalid_argument& e) {
        // This handler must come before the one for std::exception, its base class, or bad
        // arguments would end with 3 instead of 2. Messages go to standard error, which keeps
        // standard output for results.
        std::fprintf(stderr, "billiards-sim: %s\n", e.what());
        rc = 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "billiards-sim: %s\n", e.what());
        rc = 3;
    }
    // Placed after the try block so that it also runs when a command failed, and after the table
    // has been destroyed. If no settings were ever written, remove returns false and does not
    // throw.
    std::filesystem::remove(std::filesystem::temp_directory_path() /
                            ("billiards-sim-" + std::to_string(getpid()) + ".prefs"));
    return rc;
}
