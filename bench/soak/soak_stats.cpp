/*
 * Latencies go into fixed buckets of atomic counters, which a percentile query adds up from the
 * fastest; errors are tallied by kind under a mutex.
 */
#include "soak_stats.h"

#include <algorithm>

namespace soak {

int Histogram::Bucket(uint64_t us) {
    if (us < 100000) return static_cast<int>(us / 50);
    // 250000 µs lands in bucket 2000 + 150 = 2150, which reads back as 251 ms; everything from 60
    // s up shares the last bucket.
    return static_cast<int>(std::min<uint64_t>(kFine + (us - 100000) / 1000, kFine + kCoarse));
}

double Histogram::BucketMs(int bucket) {
    // The upper edge: a percentile is never reported lower than it was.
    if (bucket < kFine) return (bucket + 1) * 0.05;
    return 100.0 + (bucket - kFine + 1);
}

void Histogram::Add(double seconds) {
    const uint64_t us = seconds <= 0 ? 0 : static_cast<uint64_t>(seconds * 1e6);
    m_buckets[static_cast<size_t>(Bucket(us))].fetch_add(1, std::memory_order_relaxed);
    m_count.fetch_add(1, std::memory_order_relaxed);
    uint64_t seen = m_maxUs.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a maximum at
    // least as large.
    while (us > seen && !m_maxUs.compare_exchange_weak(seen, us, std::memory_order_relaxed)) {
    }
}

double Histogram::PercentileMs(double share) const {
    const uint64_t total = m_count.load();
    if (total == 0) return 0;
    // The rank of the wanted sample, rounded and at least 1: 0.99 of 10 samples gives the 10th.
    const uint64_t want =
        std::max<uint64_t>(1, static_cast<uint64_t>(share * static_cast<double>(total) + 0.5));
    uint64_t seen = 0;
    for (size_t i = 0; i < m_buckets.size(); ++i) {
        seen += m_buckets[i].load(std::memory_order_relaxed);
        // The bucket's edge may lie above the largest sample, so the maximum caps it.
        if (seen >= want) return std::min(BucketMs(static_cast<int>(i)), std::max(MaxMs(), 0.05));
    }
    return MaxMs();
}

void Errors::Add(const std::string& kind, double at) {
    std::lock_guard lock(m_mutex);
    Seen& s = m_seen[kind];
    // A new kind starts at count 0, so only its first error sets first.
    if (s.count++ == 0) s.first = at;
    s.last = at;
}

std::map<std::string, Errors::Seen> Errors::Snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_seen;
}

uint64_t Errors::Total() const {
    std::lock_guard lock(m_mutex);
    uint64_t n = 0;
    for (const auto& [kind, s] : m_seen) n += s.count;
    return n;
}

}  // namespace soak
