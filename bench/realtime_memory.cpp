// Memory of billiards-realtime under sessions that fill rooms with networked objects: N sessions each
// create a room and ask for K objects whose creation values take B KiB, then all leave. Prints the
// server's resident memory idle, while the sessions hold their rooms, and after they left; once with
// the server's default room limits and once with the limits opened wide enough to take it all.
//   bench_realtime_memory [--sessions 1000] [--objects 64] [--kib 32] [--wave 10] [--only default|open]
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "engine/net/protocol.h"

namespace proto = engine::net::proto;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    int sessions = 1000;
    int objects = 64;
    int kib = 32;
    int wave = 10;  // sessions sending at once
    std::string only;
};

// Resident memory of a process in MiB, from /proc.
double RssMiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

void Send(ENetPeer* peer, const proto::ClientMessage& m) {
    auto bytes = proto::Encode(m);
    enet_peer_send(peer, proto::kChannelReliable,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

struct Run {
    double idle = 0, held = 0, left = 0;
    int accepted = 0, refused = 0, connected = 0;
    double seconds = 0;
};

// Services the host until `done` holds or the time runs out; counts what the server answers.
template <class Done>
bool Pump(ENetHost* host, Run& run, int& pongs, int& gone, Done done, std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    ENetEvent ev;
    while (!done()) {
        if (Clock::now() > until) return false;
        if (enet_host_service(host, &ev, 5) <= 0) continue;
        do {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) ++run.connected;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) ++gone;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                auto d =
                    proto::DecodeServer(std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength));
                if (d.ok && std::holds_alternative<proto::Pong>(d.message)) ++pongs;
                if (d.ok)
                    if (auto* r = std::get_if<proto::Refused>(&d.message);
                        r && r->op == proto::MsgType::Instantiate)
                        ++run.refused;
                enet_packet_destroy(ev.packet);
            }
        } while (enet_host_check_events(host, &ev) > 0);
    }
    return true;
}

bool Measure(const Options& o, bool open, Run& run) {
    std::vector<std::string> argv{REALTIME_SERVER_PATH,
                                  "--port",
                                  "0",
                                  "--bind",
                                  "127.0.0.1",
                                  "--max-clients",
                                  "4000",
                                  "--max-per-address",
                                  "4000",
                                  "--status-interval",
                                  "0",
                                  "--timeout-ms",
                                  "60000"};
    if (open) {
        const size_t perObject = static_cast<size_t>(o.kib) * 1024 + 1024;
        argv.insert(argv.end(), {"--objects-per-actor", std::to_string(o.objects), "--object-bytes",
                                 std::to_string(perObject), "--room-object-bytes",
                                 std::to_string(perObject * static_cast<size_t>(o.objects))});
    }
    ChildProcess server(argv);
    auto line = server.Expect("listening on UDP port ", std::chrono::seconds(5), false);
    if (!line) return false;
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = static_cast<enet_uint16>(std::stoi(line->substr(line->find("UDP port ") + 9)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.idle = RssMiB(server.Pid());

    ENetHost* host = enet_host_create(nullptr, static_cast<size_t>(o.sessions), proto::kChannelCount, 0, 0);
    if (!host) return false;
    // Bursts of 32 KiB messages overflow small socket buffers; every lost datagram costs a resend
    // with back-off.
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
    std::vector<ENetPeer*> peers;
    for (int i = 0; i < o.sessions; ++i)
        peers.push_back(enet_host_connect(host, &to, proto::kChannelCount, 0));
    int pongs = 0, gone = 0;
    const auto start = Clock::now();
    if (!Pump(
            host, run, pongs, gone, [&] { return run.connected == o.sessions; }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "only %d of %d sessions connected\n", run.connected, o.sessions);
        enet_host_destroy(host);
        return false;
    }
    // The values of one object: as many byte arrays of at most 16 KiB as the size needs.
    engine::net::NetValues values;
    for (size_t left = static_cast<size_t>(o.kib) * 1024; left > 0;) {
        const size_t n = std::min(left, proto::kMaxBytesValue);
        values.push_back(std::vector<uint8_t>(n, 0x5a));
        left -= n;
    }
    // A few sessions at a time, each done when its Pong (sent after its objects) is back.
    for (int first = 0; first < o.sessions; first += o.wave) {
        const int last = std::min(o.sessions, first + o.wave);
        for (int i = first; i < last; ++i) {
            Send(peers[i], proto::Hello{proto::kProtocolVersion, "Memory-" + std::to_string(i)});
            Send(peers[i], proto::CreateRoom{2, true, true});
            for (int k = 1; k <= o.objects; ++k)
                Send(peers[i], proto::Instantiate{static_cast<uint32_t>(proto::kViewIdsPerActor + k),
                                                  "prefab/Big", values});
            Send(peers[i], proto::Ping{static_cast<uint32_t>(i)});
        }
        if (!Pump(
                host, run, pongs, gone, [&] { return pongs == last; }, std::chrono::seconds(120))) {
            std::fprintf(stderr, "the server stopped answering after %d sessions\n", pongs);
            enet_host_destroy(host);
            return false;
        }
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.accepted = o.sessions * o.objects - run.refused;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.held = RssMiB(server.Pid());

    for (ENetPeer* p : peers) enet_peer_disconnect(p, 0);
    Pump(
        host, run, pongs, gone, [&] { return gone == o.sessions; }, std::chrono::seconds(30));
    enet_host_destroy(host);
    // The server hands closed rooms' memory back within a second of its next poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    run.left = RssMiB(server.Pid());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--sessions")
            o.sessions = std::stoi(value);
        else if (flag == "--objects")
            o.objects = std::stoi(value);
        else if (flag == "--kib")
            o.kib = std::stoi(value);
        else if (flag == "--only")
            o.only = value;
        else if (flag == "--wave")
            o.wave = std::max(1, std::stoi(value));
        else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (o.sessions < 1 || o.sessions > 4000 || o.objects < 1 || o.objects > 64 || o.kib < 1 || o.kib > 36) {
        std::fprintf(stderr, "sessions 1-4000, objects 1-64, kib 1-36\n");
        return 2;
    }
    if (enet_initialize() != 0) return 1;
    std::printf(
        "%d sessions, each a room with %d networked objects of %d KiB creation values (%.0f MiB asked)\n",
        o.sessions, o.objects, o.kib, double(o.sessions) * o.objects * o.kib / 1024.0);
    std::printf("%-14s %10s %10s %12s %12s %12s %8s\n", "room limits", "accepted", "refused", "idle MiB",
                "held MiB", "left MiB", "seconds");
    int failed = 0;
    for (bool open : {false, true}) {
        if (!o.only.empty() && o.only != (open ? "open" : "default")) continue;
        Run run;
        if (!Measure(o, open, run)) {
            ++failed;
            continue;
        }
        std::printf("%-14s %10d %10d %12.1f %12.1f %12.1f %8.1f\n", open ? "opened" : "default", run.accepted,
                    run.refused, run.idle, run.held, run.left, run.seconds);
        std::fflush(stdout);
    }
    enet_deinitialize();
    return failed ? 1 : 0;
}
