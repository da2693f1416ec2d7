// billiards-soak: N simulated players against running game servers and realtime nodes for a set
// time (bench/soak/run.sh starts those). Prints matches, results (checked against the database),
// errors by kind, the memory of each server process over time and the latencies the players saw.
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/http/http_client.h"
#include "soak_player.h"

namespace {

using soak::Clock;

// Empty items are dropped, so "a,,b," gives a and b, and an empty string gives an empty list: an
// option that was not given needs no special case.
std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, by))
        if (!item.empty()) out.push_back(item);
    return out;
}

struct Watched {
    std::string name;
    int pid = 0;
};

// Resident memory of a process in MiB, or -1 once it is gone.
double RssMiB(int pid) {
    // A process that has ended has no status file: the stream then fails to open, the loop reads
    // nothing and the result is -1.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The kernel writes the figure in kB, as in "VmRSS: 204800 kB"; stod skips the blanks and
    // stops at the unit, and the division gives 200 MiB.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    return fmt::format("{:.1f} {:.1f} {:.1f}", a, b, c);
}

// Results per account as the database holds them; false when the query failed.
bool DatabaseResults(const std::string& url, std::map<int64_t, uint64_t>* out) {
    // Rows come unaligned, without headings and split by a blank: "17 3" is account 17 with three
    // results. psql's error text joins the same pipe, so that the loop below sees it.
    const std::string command =
        "psql '" + url + "' -At -F ' ' -c 'SELECT idx, count(*) FROM match_results GROUP BY idx' 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return false;
    char line[256];
    bool ok = true;
    while (std::fgets(line, sizeof line, p)) {
        long long idx = 0;
        unsigned long long n = 0;
        // A line that is not two numbers is a message from psql; it is shown and makes the whole
        // query count as failed, even if other rows were read.
        if (std::sscanf(line, "%lld %llu", &idx, &n) == 2) {
            (*out)[idx] = n;
        } else {
            std::fprintf(stderr, "psql: %s", line);
            ok = false;
        }
    }
    // pclose stands first so that the pipe is closed and psql waited for whatever ok says; a
    // non-zero exit status of psql is a failure too.
    return ::pclose(p) == 0 && ok;
}

void PrintLatency(const char* name, const soak::Histogram& h) {
    std::printf("| %-28s | %9llu | %9.2f | %9.2f | %9.2f |\n", name,
                static_cast<unsigned long long>(h.Count()), h.PercentileMs(0.5), h.PercentileMs(0.99),
                h.MaxMs());
}

}  // namespace

// Reads the options, shares the players out among worker threads, samples the servers while they
// play, then stops the players, compares the results and prints the tables. Once the options are
// parsed, the exit code tells the outcome: 2 for a malformed or empty list, 1 for a failed query,
// lost or doubled results or no finished match, 3 for player errors without --allow-errors, 0
// otherwise.
int main(int argc, char** argv) {
    int clients = 20;
    double minutes = 1;
    double seconds = 0;
    int threads = 8;
    double rampSeconds = 10;
    std::string servers, nodes, db, watch;
    soak::Pace pace;
    bool allowErrors = false;
    CLI::App app{"billiards-soak: simulated players against game servers and realtime nodes"};
    app.add_option("--clients", clients, "simulated players")
        ->capture_default_str()
        ->check(CLI::Range(2, 20000));
    app.add_option("--minutes", minutes, "how long they play")->capture_default_str();
    app.add_option("--seconds", seconds, "how long they play, instead of --minutes");
    app.add_option("--threads", threads, "worker threads the players share")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    app.add_option("--ramp", rampSeconds, "seconds over which the players start")->capture_default_str();
    app.add_option("--servers", servers, "game servers: http://HOST:PORT,...")->required();
    app.add_option("--nodes", nodes, "realtime nodes: HOST:PORT,...")->required();
    app.add_option("--db", db, "the game servers' PostgreSQL URL: results are checked against it");
    app.add_option("--watch", watch, "processes whose memory is sampled: NAME=PID,...");
    app.add_option("--points", pace.points, "points a match is played to")
        ->capture_default_str()
        ->check(CLI::Range(1, 10));
    app.add_flag("--allow-errors", allowErrors, "exit 0 even when players met errors");
    CLI11_PARSE(app, argc, argv);
    spdlog::set_level(spdlog::level::warn);

    soak::Endpoints endpoints;
    endpoints.servers = Split(servers, ',');
    for (const std::string& n : Split(nodes, ',')) {
        const size_t colon = n.rfind(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "--nodes: HOST:PORT, not %s\n", n.c_str());
            return 2;
        }
        endpoints.nodes.push_back(
            {n.substr(0, colon), static_cast<uint16_t>(std::stoi(n.substr(colon + 1)))});
    }
    std::vector<Watched> watched;
    for (const std::string& w : Split(watch, ',')) {
        const size_t eq = w.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "--watch: NAME=PID, not %s\n", w.c_str());
            return 2;
        }
        watched.push_back({w.substr(0, eq), std::stoi(w.substr(eq + 1))});
    }
    // A value such as "," satisfies required() yet yields no item, and Player picks an entry by a
    // remainder of the list's size, which must not be zero.
    if (endpoints.servers.empty() || endpoints.nodes.empty()) return 2;
    const double runSeconds = seconds > 0 ? seconds : minutes * 60;

    soak::Figures figures;
    // One epoch for every player: error times count from it, and both ends of a relayed record
    // take their stream clock from it, so that their difference is the delay.
    const Clock::time_point epoch = Clock::now();
    const Clock::time_point end =
        epoch + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(runSeconds));
    std::mutex resultsMutex;
    std::map<int64_t, uint64_t> accepted;  // per account, as the players counted
    std::atomic<int> unfinished{0};
    // Set by the main thread: every player sees the same end, before it reads the network.
    std::atomic<bool> stop{false};

    std::printf(
        "soak: %d clients for %.1f min on %d threads; %zu game servers, %zu realtime nodes; load %s\n",
        clients, runSeconds / 60, threads, endpoints.servers.size(), endpoints.nodes.size(),
        LoadAverage().c_str());
    std::fflush(stdout);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            engine::HttpClient http;
            std::vector<std::unique_ptr<soak::Player>> players;
            std::vector<int> ids;
            // With 20 clients on 8 threads, worker 3 gets 3, 11 and 19. Ids rise within a worker,
            // so the start loop below can stop at the first one not yet due.
            for (int i = t; i < clients; i += threads) ids.push_back(i);
            size_t started = 0;
            for (;;) {
                const Clock::time_point now = Clock::now();
                // Players start spread over the ramp, not all in one instant.
                while (started < ids.size() &&
                       now >=
                           epoch + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(rampSeconds * ids[started] / clients))) {
                    // Player i is due at i/clients of the ramp: of 20 clients over 10 s, player 5
                    // starts at 2.5 s. Creating it already sends its sign-up.
                    players.push_back(
                        std::make_unique<soak::Player>(ids[started], endpoints, pace, figures, http, epoch));
                    ++started;
                }
                http.Poll();
                bool allDone = started == ids.size();
                // The flag is read for each player: one that stopped and left is no error for an opponent
                // stepped later in the same pass.
                for (auto& p : players) {
                    p->Step(now, stop.load());
                    allDone = allDone && p->Done();
                }
                const bool stopping = stop.load();
                // A request's callback holds a bare pointer to its player, so this way out also
                // waits until no request is in flight.
                if (stopping && allDone && http.InFlight() == 0) break;
                // The limit on waiting for answers: a result report may take two tries of up to 15
                // s each. Players still busy then are counted and the worker leaves.
                if (stopping && now > end + std::chrono::seconds(30)) {
                    for (auto& p : players) unfinished += !p->Done();
                    break;
                }
                // One pass without the sleep. A long pass delays every player of this worker, so a
                // high figure means that the other latencies contain the soak's own slowness.
                figures.loopLag.Add(std::chrono::duration<double>(Clock::now() - now).count());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::lock_guard lock(resultsMutex);
            for (auto& p : players)
                if (p->Idx() != 0) accepted[p->Idx()] += p->ResultsAccepted();
        });
    }

    // Memory of the servers, sampled ten times over the run and once at the end.
    std::vector<std::pair<double, std::vector<double>>> rss;
    std::vector<std::string> loads;
    auto sample = [&] {
        std::vector<double> row;
        for (const Watched& w : watched) row.push_back(RssMiB(w.pid));
        rss.emplace_back(std::chrono::duration<double>(Clock::now() - epoch).count(), row);
        loads.push_back(LoadAverage());
        std::printf("  %6.0f s: %llu matches finished, %llu results accepted, %llu errors, load %s\n",
                    rss.back().first, static_cast<unsigned long long>(figures.matchesFinished.load()),
                    static_cast<unsigned long long>(figures.resultsAccepted.load()),
                    static_cast<unsigned long long>(figures.errors.Total()), loads.back().c_str());
        std::fflush(stdout);
    };
    sample();
    // A 60 s run is sampled every 6 s; a 10 s run would give 1 s, so the floor of 2 s applies and
    // it gets five samples.
    const double every = std::max(2.0, runSeconds / 10);
    for (int i = 1; Clock::now() < end; ++i) {
        // Each due time counts from the epoch, so the time a sample takes does not add up over the
        // run; the min with end cuts the last wait short.
        const Clock::time_point at =
            epoch + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(every * i));
        while (Clock::now() < std::min(at, end)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sample();
    }
    stop = true;
    for (auto& w : workers) w.join();
    sample();

    // The results the servers recorded, against those the players were told were recorded.
    uint64_t inDatabase = 0, lost = 0, doubled = 0;
    bool checked = false;
    if (!db.empty()) {
        std::map<int64_t, uint64_t> stored;
        checked = DatabaseResults(db, &stored);
        // More rows than the players were told of: 3 stored against 2 accepted is 1 doubled. An
        // account unknown to this run has 0 accepted, so rows of an earlier run in the same table
        // count here as well.
        for (const auto& [idx, n] : stored) {
            inDatabase += n;
            const uint64_t mine = accepted.count(idx) ? accepted[idx] : 0;
            if (n > mine) doubled += n - mine;
        }
        // The other way round, which also catches accounts with no row at all: 5 accepted against
        // 4 stored is 1 lost. count comes before the index, since operator[] would add an entry.
        for (const auto& [idx, n] : accepted) {
            const uint64_t there = stored.count(idx) ? stored[idx] : 0;
            if (n > there) lost += n - there;
        }
    }

    auto u = [](const std::atomic<uint64_t>& a) { return static_cast<unsigned long long>(a.load()); };
    std::printf("\n| Figure | Value |\n|---|---|\n");
    std::printf("| Clients, minutes | %d, %.1f |\n", clients, runSeconds / 60);
    std::printf("| Load average at the start, at the end | %s; %s |\n", loads.front().c_str(),
                loads.back().c_str());
    std::printf("| Guest sign-ups | %llu |\n", u(figures.signUps));
    // Started and cut-off matches are counted by the room's maker and finished ones by the winner,
    // so a match does not count twice though two players are in it.
    std::printf("| Matches started / finished / cut off by the end | %llu / %llu / %llu |\n",
                u(figures.matchesStarted), u(figures.matchesFinished), u(figures.matchesCutOff));
    std::printf("| Results reported / accepted | %llu / %llu |\n", u(figures.resultsSent),
                u(figures.resultsAccepted));
    if (checked)
        std::printf("| Results in the database / lost / doubled | %llu / %llu / %llu |\n",
                    static_cast<unsigned long long>(inDatabase), static_cast<unsigned long long>(lost),
                    static_cast<unsigned long long>(doubled));
    else
        std::printf("| Results in the database | not checked%s |\n",
                    db.empty() ? " (no --db)" : ": query failed");
    std::printf("| Shot records sent / received | %llu / %llu |\n", u(figures.recordsSent),
                u(figures.recordsReceived));
    std::printf("| Players still busy 30 s after the end | %d |\n", unfinished.load());
    const auto errors = figures.errors.Snapshot();
    uint64_t errorTotal = 0;
    for (const auto& [kind, e] : errors) errorTotal += e.count;
    std::printf("| Errors | %llu |\n", static_cast<unsigned long long>(errorTotal));
    for (const auto& [kind, e] : errors)
        std::printf("| - %s | %llu (from %.0f s to %.0f s) |\n", kind.c_str(),
                    static_cast<unsigned long long>(e.count), e.first, e.last);

    std::printf("\n| Latency | Samples | p50 ms | p99 ms | Max ms |\n|---|---|---|---|---|\n");
    PrintLatency("Sign-in (checkid + data)", figures.signIn);
    PrintLatency("Matchmaking wait", figures.matchmaking);
    PrintLatency("Shot record relay", figures.recordRelay);
    PrintLatency("Stake (chip_update)", figures.stake);
    PrintLatency("Result report", figures.resultReport);
    PrintLatency("Soak's own loop (all players once)", figures.loopLag);

    if (!watched.empty()) {
        std::printf("\n| Time s |");
        for (const Watched& w : watched) std::printf(" %s MiB |", w.name.c_str());
        std::printf("\n|---|");
        for (size_t i = 0; i < watched.size(); ++i) std::printf("---|");
        std::printf("\n");
        for (const auto& [at, row] : rss) {
            std::printf("| %.0f |", at);
            // The -1 from RssMiB picks a format without a conversion; printf then ignores the
            // extra argument.
            for (double m : row) std::printf(m < 0 ? " gone |" : " %.1f |", m);
            std::printf("\n");
        }
    }
    std::fflush(stdout);

    // Unchecked results pass here; the next line fails the run if a check was asked for and the
    // query failed.
    const bool resultsSound = !checked || (lost == 0 && doubled == 0);
    if (db.empty() == false && !checked) return 1;
    if (!resultsSound || figures.matchesFinished == 0) return 1;
    if (errorTotal > 0 && !allowErrors) return 3;
    return 0;
}
