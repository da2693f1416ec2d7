// Load benchmark of billiards-realtime: N rooms of two, the shooter in each sending 91 records a second
// of 1 KiB to the other (as a call to the others), for a few seconds per N. Prints relay latency p50 and
// p99 and the server's CPU by N, then the same for a bare ENet relay, the transport's own limit.
//   bench_realtime_load [--rooms 10,50,100] [--seconds 5] [--threads 4] [--max-clients 4000]
//                       [--record-bytes 1024]   (a played match's records average about 550 bytes)
//                       [--server-threads N]    (billiards-realtime's --threads; default its own)
//                       [--server PATH]         (the billiards-realtime to measure; default this build's)
//                       [--baseline PATH]       (another billiards-realtime measured in the same run, first)
//                       [--server-arg ARG]...   (passed on to --server's, not to the baseline)
//                       [--no-echo]             (leaves out the bare ENet relay)
#include <enet/enet.h>
#include <signal.h>
#include <spdlog/spdlog.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "engine/net/net_client.h"

using namespace engine::net;
using Clock = std::chrono::steady_clock;

namespace {

// Set while main reads the options and only read after that, which is why the worker threads can
// use it without a lock.
size_t g_recordBytes = 1024;
// Integer division: 1000000 / 91 gives 10989 microseconds between two records of one shooter.
constexpr auto kSendPeriod = std::chrono::microseconds(1000000 / 91);

// Sender and receiver live in this one process and share the steady clock, so the difference of
// two readings is a true one-way latency.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Puts the send time into the first 8 bytes, where LatencyMs reads it back. The size never goes
// below 8, so --record-bytes 4 still sends 8 bytes; that also keeps a record from looking like the
// 4-byte pair number of the bare relay.
std::vector<uint8_t> Record() {
    std::vector<uint8_t> r(std::max<size_t>(g_recordBytes, 8), 0x5a);
    int64_t t = NowNs();
    std::memcpy(r.data(), &t, sizeof t);
    return r;
}

// Takes the time stamp of Record from the front of the data; nanoseconds / 1e6 are milliseconds.
// Data too short for a stamp gives -1.
double LatencyMs(const uint8_t* data, size_t size) {
    if (size < 8) return -1;
    int64_t t;
    std::memcpy(&t, data, sizeof t);
    return (NowNs() - t) / 1e6;
}

// CPU seconds (user + system) of a process so far.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last ')'. Skipping ") " makes the first word read field 3, which is
    // where i starts; 14 and 15 are user and system time in clock ticks.
    auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stoul(f);
        if (i == 15) {
            stime = std::stoul(f);
            break;
        }
    }
    // Ticks to seconds: 250 ticks at 100 per second are 2.5 s.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Waits up to 5 seconds for the line the server prints once it is bound, and reads the number
// after "UDP port " (9 characters). Returns 0 when the line doesn't come, which Run takes as a
// failed start.
uint16_t StartedPort(ChildProcess& p) {
    auto line = p.Expect("listening on UDP port ", std::chrono::seconds(5), false);
    if (!line) return 0;
    return static_cast<uint16_t>(std::stoi(line->substr(line->find("UDP port ") + 9)));
}

// Outcome of one Run. ok stays false if the server didn't start, the set-up failed or no record
// arrived, and the figures then mean nothing. A CPU percentage of 100 is one core fully used, so
// several threads can exceed it.
struct Result {
    bool ok = false;
    size_t records = 0;
    double seconds = 0;
    double p50 = 0, p99 = 0, cpuPercent = 0, clientCpuPercent = 0;
};

// One room's two ends; Pump services both and sends when the shooter is due.
class Pair {
public:
    virtual ~Pair() = default;
    virtual void Pump(bool send, std::vector<double>* latencies) = 0;
    virtual std::vector<int> Sockets() const = 0;
    // When the shooter's next record is due. Set-up ignores it; afterwards only the worker that
    // owns the pair reads and moves it.
    Clock::time_point nextSend = Clock::now();
};

// The pair is the watcher's listener, so latency is taken at the receiving end only.
class RealtimePair : public Pair, public NetListener {
public:
    NetClient shooter, watcher;
    // Where OnRpc puts latencies, renewed by each Pump. Null during set-up and warm-up, when
    // arriving records are dropped uncounted.
    std::vector<double>* sink = nullptr;
    void OnRpc(const RpcCall& c) override {
        if (!sink || c.args.empty()) return;
        if (auto* b = std::get_if<std::vector<uint8_t>>(&c.args[0]))
            sink->push_back(LatencyMs(b->data(), b->size()));
    }
    std::vector<int> Sockets() const override { return {shooter.SocketFd(), watcher.SocketFd()}; }
    void Pump(bool send, std::vector<double>* latencies) override {
        // Set before the clients are serviced, so that a record arriving in this call is filed
        // under the current phase and not the previous one.
        sink = latencies;
        if (send) shooter.Rpc(7, "SendMoveData", RpcTarget::Others, {Record()});
        shooter.Service();
        watcher.Service();
    }
};

// The same two roles on raw ENet: hosts[0] is the shooter, hosts[1] the watcher, each a host with
// a single peer.
class EchoPair : public Pair {
public:
    ENetHost* hosts[2] = {nullptr, nullptr};
    ENetPeer* peers[2] = {nullptr, nullptr};
    ~EchoPair() override {
        // A pair whose set-up broke off half-way may have a null host here.
        for (auto* h : hosts)
            if (h) enet_host_destroy(h);
    }
    std::vector<int> Sockets() const override { return {hosts[0]->socket, hosts[1]->socket}; }
    void Pump(bool send, std::vector<double>* latencies) override {
        if (send) {
            auto r = Record();
            // This only queues the record; servicing hosts[0] in the loop below puts it on the
            // wire.
            enet_peer_send(peers[0], 0, enet_packet_create(r.data(), r.size(), ENET_PACKET_FLAG_RELIABLE));
        }
        for (int i = 0; i < 2; ++i) {
            ENetEvent ev;
            // A timeout of 0 never blocks: the loop takes what has arrived and goes on, so one
            // quiet pair can't hold up the others of its worker.
            while (enet_host_service(hosts[i], &ev, 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (latencies && i == 1)
                        latencies->push_back(LatencyMs(ev.packet->data, ev.packet->dataLength));
                    enet_packet_destroy(ev.packet);
                }
            }
        }
    }
};

// Pumps all pairs from the calling thread, without sending records, until done holds or 30 seconds
// have passed. The clients make progress only while they are pumped, so waiting on a condition
// without this would never see it come true.
bool ServiceUntil(std::vector<std::unique_ptr<Pair>>& pairs, const std::function<bool()>& done) {
    auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
        for (auto& p : pairs) p->Pump(false, nullptr);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Takes all rooms through the same stages together: connect, create, join. Each stage waits until
// every pair has finished it, because the next one uses its result. On failure it returns false
// and leaves the pairs made so far to the caller.
bool SetUpRealtime(std::vector<std::unique_ptr<Pair>>& pairs, int rooms, uint16_t port) {
    // Typed pointers to the same objects that pairs owns as Pair. They stay valid when the
    // unique_ptr is moved, as does the listener pointer given to the watcher.
    std::vector<RealtimePair*> rt;
    for (int i = 0; i < rooms; ++i) {
        auto p = std::make_unique<RealtimePair>();
        rt.push_back(p.get());
        p->watcher.AddListener(p.get());
        ConnectSettings s;
        s.appVersion = "Mode-Multi-1-ThreeBall-FightMode-0";
        for (NetClient* c : {&p->shooter, &p->watcher}) {
            c->Regions().Set(RegionTable::kLocalRegion, ServerAddress{"127.0.0.1", port});
            if (!c->Connect(s)) {
                std::fprintf(stderr, "connect refused\n");
                return false;
            }
        }
        pairs.push_back(std::move(p));
    }
    auto all = [&](auto pred) { return std::all_of(rt.begin(), rt.end(), pred); };
    if (!ServiceUntil(pairs, [&] {
            return all([](RealtimePair* p) { return p->shooter.IsConnected() && p->watcher.IsConnected(); });
        })) {
        int n = 0;
        for (auto* p : rt) n += p->shooter.IsConnected() + p->watcher.IsConnected();
        std::fprintf(stderr, "%d of %zu clients connected\n", n, 2 * rt.size());
        return false;
    }
    for (auto* p : rt) p->shooter.CreateRoom(RoomOptions{});
    if (!ServiceUntil(pairs, [&] { return all([](RealtimePair* p) { return p->shooter.InRoom(); }); })) {
        std::fprintf(stderr, "not all rooms created\n");
        return false;
    }
    // The room's name is read from the shooter, which is why every shooter had to be in its room
    // first.
    for (auto* p : rt) p->watcher.JoinRoom(p->shooter.Room().name);
    // The shooter must see both players before the load starts, since its records go to the others
    // in the room.
    return ServiceUntil(
        pairs, [&] { return all([](RealtimePair* p) { return p->shooter.Room().players.size() == 2; }); });
}

// Connects the ends one after another, each blocking for up to 3 seconds, so no pumping is needed
// in between. Any end that fails ends the whole set-up.
bool SetUpEcho(std::vector<std::unique_ptr<Pair>>& pairs, int rooms, uint16_t port) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    for (int i = 0; i < rooms; ++i) {
        auto p = std::make_unique<EchoPair>();
        for (int k = 0; k < 2; ++k) {
            p->hosts[k] = enet_host_create(nullptr, 1, 2, 0, 0);
            if (!p->hosts[k]) return false;
            p->peers[k] = enet_host_connect(p->hosts[k], &a, 2, 0);
            ENetEvent ev;
            if (enet_host_service(p->hosts[k], &ev, 3000) <= 0 || ev.type != ENET_EVENT_TYPE_CONNECT)
                return false;
            // The relay pairs the two ends by this number.
            uint32_t id = static_cast<uint32_t>(i);
            enet_peer_send(p->peers[k], 0, enet_packet_create(&id, sizeof id, ENET_PACKET_FLAG_RELIABLE));
            // Sends the queued number now; nothing services this host again until the workers
            // start.
            enet_host_flush(p->hosts[k]);
        }
        pairs.push_back(std::move(p));
    }
    return true;
}

// A service to measure: the bare ENet relay when path is empty.
struct Server {
    std::string name;
    std::string path;
    std::vector<std::string> args;
};

// Measures one server at one room count: starts it as a child process, connects the pairs, lets
// the workers warm up for a second, measures for the given time and works out the percentiles.
// Every call has its own server process, so nothing carries over from an earlier row of the table.
Result Run(const Server& target, int rooms, double seconds, int threads, const std::string& maxClients,
           const std::string& serverThreads) {
    Result r;
    const bool realtime = !target.path.empty();
    // Port 0 lets the system choose, and StartedPort learns the choice from the output. N rooms
    // take 2N client slots, so 400 rooms need 800 of --max-clients.
    std::vector<std::string> argv =
        realtime ? std::vector<std::string>{target.path, "--port", "0", "--bind", "127.0.0.1",
                                            "--status-interval", "0", "--max-clients", maxClients,
                                            // every bench client comes from loopback
                                            "--max-per-address", maxClients}
                 : std::vector<std::string>{REALTIME_ECHO_PATH, "--port", "0"};
    if (realtime && !serverThreads.empty()) {
        argv.push_back("--threads");
        argv.push_back(serverThreads);
    }
    argv.insert(argv.end(), target.args.begin(), target.args.end());
    ChildProcess server(argv);
    uint16_t port = StartedPort(server);
    if (port == 0) return r;
    std::vector<std::unique_ptr<Pair>> pairs;
    if (!(realtime ? SetUpRealtime(pairs, rooms, port) : SetUpEcho(pairs, rooms, port))) {
        std::fprintf(stderr, "%d rooms: set-up failed\n", rooms);
        return r;
    }

    // Each worker owns every threads-th pair: NetClient and ENet hosts are single-threaded objects. A
    // worker sleeps on its clients' sockets until one has something or a shooter is due, as a client
    // on its own machine would, so the clients leave the cores to the server; every end is serviced
    // now and then for ENet's own timers.
    std::atomic<int> phase{0};  // 0 warm-up, 1 measuring, 2 done
    // One list per worker, so recording a latency needs no lock; they are merged only after the
    // join.
    std::vector<std::vector<double>> latencies(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<Pair*> mine;
            // With 4 threads, worker 1 gets pairs 1, 5, 9 and so on. The vector itself must not
            // change while workers run, as they hold plain pointers into its pairs.
            for (size_t i = t; i < pairs.size(); i += threads) mine.push_back(pairs[i].get());
            int ep = epoll_create1(EPOLL_CLOEXEC);
            for (size_t k = 0; k < mine.size(); ++k)
                for (int fd : mine[k]->Sockets()) {
                    epoll_event e{};
                    e.events = EPOLLIN;
                    // Both sockets of a pair carry the pair's index in mine, so an event leads
                    // straight to the Pair to pump.
                    e.data.u64 = k;
                    epoll_ctl(ep, EPOLL_CTL_ADD, fd, &e);
                }
            constexpr auto kTimerService = std::chrono::milliseconds(10);
            auto nextAll = Clock::now();
            std::vector<epoll_event> ready(256);
            while (phase != 2) {
                // Looked up anew each round, so latencies start and stop being kept as the main
                // thread moves phase on.
                auto* sink = phase == 1 ? &latencies[t] : nullptr;
                auto now = Clock::now();
                auto wake = now + kTimerService;
                for (Pair* p : mine) {
                    if (now >= p->nextSend) {
                        // A shooter slightly late keeps its schedule: 30 ms behind, it sends one
                        // record per round until it has caught up, which holds the average rate.
                        // More than 100 ms behind, it starts afresh from now, so a long stall or
                        // the time spent in set-up doesn't end in a burst.
                        p->nextSend = now - p->nextSend > std::chrono::milliseconds(100)
                                          ? now + kSendPeriod
                                          : p->nextSend + kSendPeriod;
                        p->Pump(true, sink);
                    }
                    wake = std::min(wake, p->nextSend);
                }
                // Every pair is serviced at least about every 10 ms even if its sockets are
                // silent, since ENet handles resends and pings only when called.
                if (now >= nextAll) {
                    for (Pair* p : mine) p->Pump(false, sink);
                    nextAll = now + kTimerService;
                }
                wake = std::min(wake, nextAll);
                auto waitUs =
                    std::chrono::duration_cast<std::chrono::microseconds>(wake - Clock::now()).count();
                // Waits until the earliest due send or timer round. Microseconds are rounded up to
                // whole milliseconds: 300 become 1, where rounding down would give 0 and make the
                // worker spin until the send is due. A time already past gives 0, which only
                // polls.
                int n = epoll_wait(ep, ready.data(), static_cast<int>(ready.size()),
                                   waitUs <= 0 ? 0 : static_cast<int>((waitUs + 999) / 1000));
                // At most 256 events come back at once; epoll is level-triggered here, so sockets
                // left over are reported again in the next round. A failed wait returns -1 and the
                // loop is skipped.
                for (int i = 0; i < n; ++i) mine[ready[i].data.u64]->Pump(false, sink);
            }
            close(ep);
        });
    }
    // The warm-up second: records already flow, but neither latencies nor CPU time count yet.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The process's own CPU time covers all its threads, so the second figure is the cost of all
    // the workers together.
    double cpu0 = CpuSeconds(server.Pid()), ownCpu0 = CpuSeconds(getpid());
    auto t0 = Clock::now();
    phase = 1;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    phase = 2;
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // Read before the join and the teardown, so that closing the clients isn't charged to the
    // measurement.
    double cpu1 = CpuSeconds(server.Pid()), ownCpu1 = CpuSeconds(getpid());
    // After this no thread touches pairs or latencies, which the lines below clear and merge.
    for (auto& w : workers) w.join();
    // The clients go first, while the server is still running to hear from them.
    pairs.clear();
    server.Kill(SIGTERM);

    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    if (all.empty()) return r;
    std::sort(all.begin(), all.end());
    r.ok = true;
    r.records = all.size();
    r.seconds = wall;
    // Percentiles are picked by position in the sorted list: of 1000 latencies, p50 is the one at
    // index 500 and p99 the one at index 990.
    r.p50 = all[all.size() / 2];
    r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    // CPU seconds per wall-clock second: 7.5 s used in 5 s are 150 %.
    r.cpuPercent = 100.0 * (cpu1 - cpu0) / wall;
    r.clientCpuPercent = 100.0 * (ownCpu1 - ownCpu0) / wall;
    return r;
}

// Splits at commas and skips empty items, so "10,,50" gives 10 and 50. An item that doesn't start
// with a number makes std::stoi throw.
std::vector<int> ParseList(const std::string& s) {
    std::vector<int> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(std::stoi(item));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> rooms{10, 50, 100, 200, 400};
    double seconds = 5;
    int threads = 4;
    std::string maxClients = "4000";
    std::string serverThreads;
    Server ours{"billiards-realtime", REALTIME_SERVER_PATH, {}};
    std::string baseline;
    bool echo = true;
    // Options come as name and value, hence the step of 2. An unknown name is passed over together
    // with its value.
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--no-echo") {
            echo = false;
            // This option has no value: stepping back one makes the loop's step of 2 land on the
            // very next argument.
            --i;
            continue;
        }
        if (i + 1 >= argc) break;
        if (a == "--server") ours.path = argv[i + 1];
        if (a == "--baseline") baseline = argv[i + 1];
        // Takes the next argument whatever it looks like, so one that begins with dashes can be
        // passed on; repeating the option adds to the list in order.
        if (a == "--server-arg") ours.args.push_back(argv[i + 1]);
        if (a == "--rooms") rooms = ParseList(argv[i + 1]);
        if (a == "--seconds") seconds = std::stod(argv[i + 1]);
        if (a == "--record-bytes") g_recordBytes = std::stoul(argv[i + 1]);
        // At least one worker, as the count is also the stride by which the pairs are shared out.
        if (a == "--threads") threads = std::max(1, std::stoi(argv[i + 1]));
        if (a == "--max-clients") maxClients = argv[i + 1];  // billiards-realtime's peer slots
        if (a == "--server-threads") serverThreads = argv[i + 1];
    }
    // Keeps the clients' info messages out of the table.
    spdlog::set_level(spdlog::level::warn);
    enet_initialize();
    // Other work on the machine moves these figures: the load average goes with them.
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("%6s  %-18s %10s %8s %8s %12s %12s\n", "rooms", "server", "records/s", "p50 ms", "p99 ms",
                "server CPU %", "client CPU %");
    std::vector<Server> servers;
    if (!baseline.empty()) {
        servers.push_back(Server{"baseline", baseline, {}});
        // With a baseline there are two billiards-realtime rows per room count, so this one is
        // renamed to tell them apart.
        ours.name = "this build";
    }
    servers.push_back(ours);
    // The empty path is what makes Run start the relay and use EchoPair.
    if (echo) servers.push_back(Server{"bare ENet relay", "", {}});
    // Largest room count within the limit per server, in the order of servers; 0 means that none
    // of those tried was.
    std::vector<int> best(servers.size(), 0);
    for (int n : rooms) {
        // All servers are measured at one room count before the next, so that the rows to be
        // compared lie close together in time.
        for (size_t kind = 0; kind < servers.size(); ++kind) {
            Result r = Run(servers[kind], n, seconds, threads, maxClients, serverThreads);
            const char* name = servers[kind].name.c_str();
            if (!r.ok) {
                std::printf("%6d  %-18s %10s\n", n, name, "failed");
                continue;
            }
            // Each room sends about 91 records a second, so 100 rooms should show about 9100; a
            // clearly lower figure means the load wasn't delivered in full.
            std::printf("%6d  %-18s %10.0f %8.2f %8.2f %12.1f %12.1f\n", n, name, r.records / r.seconds,
                        r.p50, r.p99, r.cpuPercent, r.clientCpuPercent);
            std::fflush(stdout);
            // Takes the maximum, so the order of --rooms doesn't matter, and a larger N within the
            // limit counts even if a smaller one missed it.
            if (r.p99 < 10.0) best[kind] = std::max(best[kind], n);
        }
    }
    if (getloadavg(load, 3) == 3)
        std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("largest N with p99 under 10 ms (of those tried):");
    for (size_t kind = 0; kind < servers.size(); ++kind)
        std::printf("%s %s %d", kind ? "," : "", servers[kind].name.c_str(), best[kind]);
    std::printf("\n");
    return 0;
}
