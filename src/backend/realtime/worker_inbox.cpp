/*
 * Queues messages from other threads for one owner and wakes it through an eventfd only when it
 * sleeps. Wait looks at the queue and sets m_sleeping under one lock, so a Push either is seen
 * there or sees the flag and writes the descriptor. Wait hands over no messages; Take does.
 */
#include "backend/realtime/worker_inbox.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace backend::realtime {

WorkerInbox::WorkerInbox() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WorkerInbox::~WorkerInbox() {
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

void WorkerInbox::Push(SessionId to, std::span<const uint8_t> bytes, Delivery delivery) {
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        // The offset is the byte count before the append below: with 3 bytes queued, a 2-byte
        // message gets offset 3.
        m_items.push_back(Item{to, delivery, m_bytes.size(), bytes.size()});
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        m_pending.store(true, std::memory_order_release);
        // A busy owner takes the item on its next turn; only a sleeping one costs a system call.
        if (m_sleeping && !m_wakeSent) wake = m_wakeSent = true;
    }
    if (wake) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void WorkerInbox::Take(std::vector<Item>& items, std::vector<uint8_t>& bytes) {
    // Without clearing, the swap would queue the caller's old messages again.
    items.clear();
    bytes.clear();
    std::lock_guard lock(m_lock);
    items.swap(m_items);
    bytes.swap(m_bytes);
    m_pending.store(false, std::memory_order_release);
}

void WorkerInbox::Wait(int socketFd, int waitMs) {
    {
        std::lock_guard lock(m_lock);
        if (!m_items.empty()) return;
        m_sleeping = true;
    }
    pollfd fds[2] = {{socketFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    ::poll(fds, 2, waitMs);
    std::lock_guard lock(m_lock);
    m_sleeping = false;
    if (m_wakeSent) {
        uint64_t count;
        // Reading resets the counter, which would otherwise end later polls at once.
        [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &count, sizeof count);
        m_wakeSent = false;
    }
}

}  // namespace backend::realtime
