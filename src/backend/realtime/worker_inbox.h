// Packets one service thread hands to another: a peer's ENet host belongs to the thread that serves it,
// so a room on one thread reaches a member on another through that thread's inbox. The inbox also ends
// the owner's wait on its socket when something arrives while it sleeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "backend/realtime/outbox.h"

struct _ENetPacket;

namespace backend::realtime {

class WorkerInbox {
public:
    struct Item {
        SessionId to = 0;
        _ENetPacket* packet = nullptr;  // made for this receiver alone: its count belongs to the owner
        uint8_t channel = 0;
    };

    WorkerInbox();
    ~WorkerInbox();  // packets never taken are freed
    WorkerInbox(const WorkerInbox&) = delete;
    WorkerInbox& operator=(const WorkerInbox&) = delete;

    bool Ok() const { return m_wakeFd >= 0; }
    // Any thread. Wakes the owner if it waits.
    void Push(const Item& item);
    // The owner: everything pushed so far, in the order it was pushed.
    bool Pending() const { return m_pending.load(std::memory_order_acquire); }
    std::vector<Item> Take();
    // The owner: waits up to waitMs for the socket to become readable or an item to arrive.
    void Wait(int socketFd, int waitMs);

private:
    std::mutex m_lock;
    std::vector<Item> m_items;
    std::atomic<bool> m_pending{false};
    bool m_sleeping = false;  // the owner is in Wait (guarded by m_lock)
    bool m_wakeSent = false;  // the wake descriptor holds a count to read (guarded by m_lock)
    int m_wakeFd = -1;
};

}  // namespace backend::realtime
