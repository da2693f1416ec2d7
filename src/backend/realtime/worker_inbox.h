// Messages one service thread hands to another: a peer's ENet host belongs to the thread that serves it,
// so a room on one thread reaches a member on another through that thread's inbox. The owner makes the
// ENet packets itself, so a packet is allocated and freed on one thread and its reference count never
// crosses threads. The inbox also ends the owner's wait on its socket when something arrives while it
// sleeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "backend/realtime/outbox.h"

namespace backend::realtime {

class WorkerInbox {
public:
    struct Item {
        SessionId to = 0;
        Delivery delivery = Delivery::Reliable;
        size_t offset = 0, size = 0;  // the message in the bytes taken with it
    };

    WorkerInbox();
    ~WorkerInbox();
    WorkerInbox(const WorkerInbox&) = delete;
    WorkerInbox& operator=(const WorkerInbox&) = delete;

    bool Ok() const { return m_wakeFd >= 0; }
    // Any thread. Wakes the owner if it waits.
    void Push(SessionId to, std::span<const uint8_t> bytes, Delivery delivery);
    // The owner: everything pushed so far, in the order it was pushed. The vectors are swapped with the
    // inbox's own, so that their memory serves again.
    bool Pending() const { return m_pending.load(std::memory_order_acquire); }
    void Take(std::vector<Item>& items, std::vector<uint8_t>& bytes);
    // The owner: waits up to waitMs for the socket to become readable or an item to arrive.
    void Wait(int socketFd, int waitMs);

private:
    std::mutex m_lock;
    std::vector<Item> m_items;
    std::vector<uint8_t> m_bytes;
    std::atomic<bool> m_pending{false};
    bool m_sleeping = false;  // the owner is in Wait (guarded by m_lock)
    bool m_wakeSent = false;  // the wake descriptor holds a count to read (guarded by m_lock)
    int m_wakeFd = -1;
};

}  // namespace backend::realtime
