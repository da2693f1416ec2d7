// The service's own work for one relayed record, without ENet and the sockets: the shooter's call
// decoded, relayed by a room of two and encoded for the watcher. BM_RelayKept reads each call into a
// message kept from the last, as the service does; BM_RelayFresh decodes into a new message every
// time. Counters: allocations per record (operator new, counted in this program), bytes per record.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "backend/realtime/room.h"
#include "engine/net/protocol.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// A replaced operator new pairs with this operator delete; GCC sees only malloc and free inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using namespace backend::realtime;
using namespace engine::net::proto;

struct Sink : Outbox {
    size_t bytes = 0;
    void Send(std::span<const SessionId>, std::span<const uint8_t> b, Delivery) override {
        bytes += b.size();
    }
};

// The load bench's record: 1 KiB as a call to the others.
std::vector<uint8_t> CallBytes(size_t recordBytes) {
    return Encode(
        ClientMessage{Rpc{RpcTarget::Others, 7, "SendMoveData", {std::vector<uint8_t>(recordBytes, 0xab)}}});
}

template <bool Kept>
void Relay(benchmark::State& state) {
    Sink sink;
    Room room("kr-1-00ff", "Mode-Multi-1", CreateRoom{2, true, true}, sink);
    room.Join(1, true);
    room.Join(2, false);
    const auto wire = CallBytes(static_cast<size_t>(state.range(0)));
    ClientMessage kept;
    std::string error;
    uint64_t records = 0;
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        if constexpr (Kept) {
            if (!DecodeClient(wire, kept, error)) state.SkipWithError("decode failed");
            room.Relay(1, std::get<Rpc>(kept));
        } else {
            auto d = DecodeClient(wire);
            if (!d.ok) state.SkipWithError("decode failed");
            room.Relay(1, std::get<Rpc>(d.message));
        }
        ++records;
    }
    state.counters["allocations/record"] = static_cast<double>(g_allocations.load() - before) /
                                           static_cast<double>(std::max<uint64_t>(records, 1));
    state.counters["bytes/record"] =
        static_cast<double>(sink.bytes) / static_cast<double>(std::max<uint64_t>(records, 1));
}

BENCHMARK(Relay<true>)->Name("BM_RelayKept")->Arg(550)->Arg(1024);
BENCHMARK(Relay<false>)->Name("BM_RelayFresh")->Arg(550)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
