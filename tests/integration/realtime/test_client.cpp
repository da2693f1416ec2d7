// A scriptable realtime client for the integration tests: one command per line on stdin, one event
// per line on stdout. Logs go to stderr.
#include <poll.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/net_client.h"

using namespace engine::net;

namespace {

// An empty list becomes "-", so a field such as players= still has a value; {1, 2} gives "1,2".
std::string Join(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s.empty() ? "-" : s;
}

// Each value brings its own leading space, so the result can be appended straight to an event's
// last word and adds nothing when there are no values.
std::string Describe(const NetValues& values) {
    std::string s;
    for (const auto& v : values) s += " " + DescribeValue(v);
    return s;
}

// Lines raised while a command runs are printed after its "ok"/"error" line, so a test that waited
// for the acknowledgement still finds them.
bool g_inCommand = false;
std::vector<std::string> g_deferred;

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // When stdout is not a terminal it is block-buffered; without this flush a test could wait for
    // a line still sitting in the buffer.
    std::fflush(stdout);
}

void Out(const std::string& line) {
    if (g_inCommand)
        g_deferred.push_back(line);
    else
        Print(line);
}

// i:3 f:1.5 b:1 s:text y:N (N bytes counting up)
bool ParseValue(const std::string& token, NetValue& out) {
    if (token.size() < 2 || token[1] != ':') return false;
    std::string body = token.substr(2);
    switch (token[0]) {
        case 'i':
            out = static_cast<int32_t>(std::stol(body));
            return true;
        case 'f':
            out = std::stof(body);
            return true;
        case 'b':
            out = body == "1";
            return true;
        case 's':
            out = body;
            return true;
        case 'y': {
            std::vector<uint8_t> bytes(std::stoul(body));
            // The cast wraps at 256: y:300 gives 0 to 255 and then 0 to 43.
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
            out = std::move(bytes);
            return true;
        }
    }
    return false;
}

// Streams a running counter while this client controls the view; prints what it receives.
class CounterView : public NetViewHandler {
public:
    explicit CounterView(uint32_t id) : m_id(id) {}
    bool OnNetSerialize(std::vector<uint8_t>& out) override {
        // Returning before the counter moves keeps the numbers free of gaps while sending is off;
        // they continue where they stopped when it is turned on again.
        if (!m_sending) return false;
        int32_t seq = m_seq++;
        // The four bytes are in host byte order, and OnNetStream reads them back the same way, so
        // both ends must share it.
        out.assign(reinterpret_cast<uint8_t*>(&seq), reinterpret_cast<uint8_t*>(&seq) + 4);
        return true;
    }
    void OnNetStream(int sender, std::span<const uint8_t> data) override {
        int32_t seq = -1;
        // Any other size leaves seq at -1, which a sender counting up from 0 does not produce;
        // memcpy also spares data any alignment demand.
        if (data.size() == 4) std::memcpy(&seq, data.data(), 4);
        Out("stream " + std::to_string(m_id) + " " + std::to_string(sender) + " " + std::to_string(seq));
    }
    bool m_sending = false;

private:
    uint32_t m_id;
    int32_t m_seq = 0;
};

class Printer : public NetListener {
public:
    explicit Printer(NetClient& c) : m_c(c) {}
    void OnConnectedToMaster() override {
        Out("connected count=" + std::to_string(m_c.CountOfPlayers()) + " region=" + m_c.ConnectedRegion());
    }
    void OnDisconnected(DisconnectCause cause) override {
        std::string c = DescribeCause(cause);
        for (auto& ch : c)
            if (ch == ' ') ch = '_';
        Out("disconnected " + c);
    }
    void OnJoinRandomFailed(FailReason r) override { Out("joinrandomfailed " + std::to_string(int(r))); }
    void OnCreateRoomFailed(FailReason r) override { Out("createfailed " + std::to_string(int(r))); }
    void OnJoinRoomFailed(FailReason r) override { Out("joinfailed " + std::to_string(int(r))); }
    void OnCreatedRoom() override { Out("created"); }
    void OnJoinedRoom() override {
        const auto& r = m_c.Room();
        Out("joined " + r.name + " actor=" + std::to_string(m_c.LocalActor()) +
            " master=" + std::to_string(r.master) + " players=" + Join(r.players));
    }
    void OnLeftRoom() override { Out("left"); }
    void OnPlayerEntered(int actor) override {
        Out("entered " + std::to_string(actor) + " players=" + Join(m_c.Room().players));
    }
    void OnPlayerLeft(int actor) override {
        Out("playerleft " + std::to_string(actor) + " master=" + std::to_string(m_c.Room().master) +
            " players=" + Join(m_c.Room().players));
    }
    void OnRoomFlagsChanged() override {
        Out("flags open=" + std::to_string(m_c.Room().open) +
            " visible=" + std::to_string(m_c.Room().visible));
    }
    void OnInstantiate(const NetObject& o) override {
        Out("instantiate " + std::to_string(o.viewId) + " " + std::to_string(o.creator) + " " + o.prefab +
            Describe(o.values));
    }
    void OnDestroyedAll() override { Out("destroyedall"); }
    void OnOwnershipChanged(uint32_t view, int owner, int previous) override {
        Out("owner " + std::to_string(view) + " " + std::to_string(owner) + " " + std::to_string(previous) +
            " mine=" + std::to_string(m_c.IsMine(view)));
    }
    void OnRpc(const RpcCall& c) override {
        Out("rpc " + std::to_string(c.sender) + " " + std::to_string(c.viewId) + " " + c.method +
            Describe(c.args));
    }
    // Reports only the size, as in "bytes=4", because the listener does not interpret the payload;
    // CounterView prints the decoded number in that place instead.
    void OnStream(uint32_t view, int sender, std::span<const uint8_t> data) override {
        Out("stream " + std::to_string(view) + " " + std::to_string(sender) +
            " bytes=" + std::to_string(data.size()));
    }
    void OnOperationRefused(proto::MsgType op, RefuseReason r) override {
        Out(std::string("refused ") + proto::TypeName(op) + " " + std::to_string(int(r)));
    }

private:
    NetClient& m_c;
};

}  // namespace

int main(int argc, char** argv) {
    // Log lines on stdout would mix with the events the tests read, so the default logger is
    // replaced before the client is created.
    spdlog::set_default_logger(spdlog::stderr_color_mt("client"));
    NetClient client;
    Printer printer(client);
    client.AddListener(&printer);
    // Flags come in pairs with their value; an unknown flag is skipped with its value and a lone
    // last argument is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--server") {
            auto a = ParseServerAddress(argv[i + 1]);
            if (!a) return 2;
            client.Regions().Set(RegionTable::kLocalRegion, *a);
        } else if (flag == "--regions") {
            // Drops the table's earlier entries, including one set by a --server before it;
            // TestClient passes --server first, so only the listed regions remain.
            client.Regions().Clear();
            std::string error;
            if (!client.Regions().AddFromSetting(argv[i + 1], &error)) {
                std::cerr << error << "\n";
                return 2;
            }
        }
    }
    // RegisterView gets a raw pointer, so the map keeps each handler alive at a fixed address for
    // the rest of main.
    std::map<uint32_t, std::unique_ptr<CounterView>> views;
    std::string pending;
    bool quit = false;
    while (!quit) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // Waits at most 1 ms for input, so client.Service() keeps running while no commands
        // arrive.
        if (poll(&p, 1, 1) > 0) {
            char buf[4096];
            ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) break;
            // A read can stop inside a line: after "mine 5\nvie" the first command runs and "vie"
            // stays until its newline arrives.
            pending.append(buf, static_cast<size_t>(n));
        }
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::istringstream in(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            std::string cmd;
            in >> cmd;
            // Commands that have no result of their own, such as mine or state, keep this and are
            // acknowledged with ok.
            bool ok = true;
            g_inCommand = true;
            if (cmd == "connect") {
                ConnectSettings s;
                in >> s.appVersion;
                std::string region, timeout;
                // "-" keeps the default region while still allowing a timeout after it, as in
                // "connect v - 1500".
                if (in >> region && region != "-") s.fixedRegion = region;
                if (in >> timeout) s.disconnectTimeoutMs = static_cast<uint32_t>(std::stoul(timeout));
                // An ok covers only the start of the attempt; the outcome is a separate event,
                // "connected" or "disconnected".
                ok = client.Connect(s);
            } else if (cmd == "joinrandom") {
                ok = client.JoinRandomRoom();
            } else if (cmd == "create") {
                // Stays 2 when the argument is missing; a word that is not a number makes it 0. It
                // is narrowed to eight bits below, so keep it within 255.
                int max = 2;
                in >> max;
                ok = client.CreateRoom(RoomOptions{static_cast<uint8_t>(max), true, true});
            } else if (cmd == "joinorcreate") {
                int max = 2;
                in >> max;
                ok = client.JoinRandomOrCreateRoom(RoomOptions{static_cast<uint8_t>(max), true, true});
            } else if (cmd == "join") {
                std::string name;
                in >> name;
                ok = client.JoinRoom(name);
            } else if (cmd == "leave") {
                ok = client.LeaveRoom();
            } else if (cmd == "open") {
                int v = 1;
                in >> v;
                ok = client.SetRoomOpen(v != 0);
            } else if (cmd == "rpc" || cmd == "burst") {
                std::string target, method;
                uint32_t view = 0;
                in >> target >> view >> method;
                // Any target word but "all" means Others. AllViaServer also returns the call to
                // its sender, which gives the members one common order.
                RpcTarget t = target == "all" ? RpcTarget::AllViaServer : RpcTarget::Others;
                if (cmd == "burst") {
                    int count = 0;
                    in >> count;
                    // The calls carry 0 to count - 1 so a receiver can check their order; no
                    // Service call runs between them, and the first refusal ends the burst.
                    for (int i = 0; i < count && ok; ++i) ok = client.Rpc(view, method, t, {int32_t(i)});
                } else {
                    NetValues args;
                    std::string token;
                    while (ok && in >> token) {
                        NetValue v;
                        // A bad token ends the loop; its unset value is still added, but the call
                        // below is then not made.
                        ok = ParseValue(token, v);
                        args.push_back(std::move(v));
                    }
                    if (ok) ok = client.Rpc(view, method, t, std::move(args));
                }
            } else if (cmd == "instantiate") {
                std::string prefab, token;
                in >> prefab;
                NetValues values;
                while (ok && in >> token) {
                    NetValue v;
                    ok = ParseValue(token, v);
                    values.push_back(std::move(v));
                }
                // 0 marks failure, whether from a bad token or from Instantiate, so no object is
                // made from a partly parsed list.
                uint32_t id = ok ? client.Instantiate(prefab, std::move(values)) : 0;
                ok = id != 0;
                if (ok) Out("made " + std::to_string(id));
            } else if (cmd == "transfer") {
                uint32_t view;
                int actor;
                in >> view >> actor;
                ok = client.TransferOwnership(view, actor);
            } else if (cmd == "mine") {
                uint32_t view;
                in >> view;
                Out("mine " + std::to_string(view) + " " + std::to_string(client.IsMine(view)) +
                    " owner=" + std::to_string(client.Owner(view)));
            } else if (cmd == "view") {
                // view <id> [send]: handle the view's stream; with "send", stream a counter while controlling
                // it
                uint32_t view;
                std::string send;
                in >> view >> send;
                auto& v = views[view];
                // Registered once per view; a later "view 5" without send only switches sending
                // off, and the counter keeps its place.
                if (!v) {
                    v = std::make_unique<CounterView>(view);
                    client.RegisterView(view, v.get());
                }
                v->m_sending = send == "send";
            } else if (cmd == "rate") {
                int r = 10;
                in >> r;
                client.SetSendRate(r);
            } else if (cmd == "destroyall") {
                ok = client.DestroyAll();
            } else if (cmd == "state") {
                const auto& r = client.Room();
                Out("state " + (r.name.empty() ? "-" : r.name) +
                    " actor=" + std::to_string(client.LocalActor()) + " master=" + std::to_string(r.master) +
                    " open=" + std::to_string(r.open) + " players=" + Join(r.players) +
                    " objects=" + std::to_string(client.Objects().size()));
            } else if (cmd == "disconnect") {
                client.Disconnect();
            } else if (cmd == "quit") {
                // Complete lines already read still run, followed by one Service call, before the
                // outer loop ends.
                quit = true;
            } else if (!cmd.empty()) {
                ok = false;
            }
            // The flag is cleared first, then the acknowledgement goes out, then the held lines in
            // the order they were raised. The acknowledgement repeats just the command word, which
            // is what TestClient::Do compares.
            g_inCommand = false;
            Print((ok ? "ok " : "error ") + cmd);
            for (const auto& l : g_deferred) Print(l);
            g_deferred.clear();
        }
        client.Service();
    }
    // printer and views are still alive here, so callbacks from the disconnect and the last
    // Service call reach existing objects.
    client.Disconnect();
    client.Service();
    return 0;
}
