// What the soak counts while its clients play: latencies as histograms, errors by kind, and the
// totals of matches and results. Shared by every worker thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace soak {

// Latencies from 0 to 60 s: 50 µs steps below 100 ms, 1 ms steps above. Lock-free, so the relay of
// tens of thousands of records a second can be counted from every thread.
class Histogram {
public:
    void Add(double seconds);
    uint64_t Count() const { return m_count.load(); }
    // The latency below which that share (0..1) of the samples lie, in milliseconds.
    double PercentileMs(double share) const;
    double MaxMs() const { return m_maxUs.load() / 1000.0; }

private:
    static constexpr int kFine = 2000;     // 50 µs buckets up to 100 ms
    static constexpr int kCoarse = 59900;  // 1 ms buckets up to 60 s
    static int Bucket(uint64_t us);
    static double BucketMs(int bucket);
    std::array<std::atomic<uint64_t>, kFine + kCoarse + 1> m_buckets{};
    std::atomic<uint64_t> m_count{0};
    std::atomic<uint64_t> m_maxUs{0};
};

class Errors {
public:
    struct Seen {
        uint64_t count = 0;
        double first = 0, last = 0;  // seconds into the run
    };
    void Add(const std::string& kind, double at);
    std::map<std::string, Seen> Snapshot() const;
    uint64_t Total() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Seen> m_seen;
};

struct Figures {
    Histogram signIn;        // /checkid and /getalldata, both answered
    Histogram matchmaking;   // join-or-create asked until the opponent is in the room
    Histogram recordRelay;   // a stamped shot record sent until the opponent decoded it
    Histogram resultReport;  // /update_result sent until answered
    Histogram stake;         // /chip_update of the room's stake
    Histogram loopLag;       // one pass of a worker thread over its players: the soak's own delay
    Errors errors;
    std::atomic<uint64_t> signUps{0};
    std::atomic<uint64_t> matchesStarted{0};
    std::atomic<uint64_t> matchesFinished{0};  // counted by the winner, once per match
    std::atomic<uint64_t> matchesCutOff{0};    // still being played when the time was up
    std::atomic<uint64_t> resultsSent{0};
    std::atomic<uint64_t> resultsAccepted{0};
    std::atomic<uint64_t> recordsSent{0};
    std::atomic<uint64_t> recordsReceived{0};
};

}  // namespace soak
