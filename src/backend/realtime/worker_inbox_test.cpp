/*
 * Checks the inbox with real threads and a real clock: a push ends a wait, queued items prevent
 * one, and a used wake is gone afterwards. Waits that should end early get a limit of 60 seconds
 * and must finish within 30, so a lost wake fails the test instead of hanging it.
 */
#include "backend/realtime/worker_inbox.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace backend::realtime {
namespace {

// A UDP socket that nobody writes to: only the inbox can end the wait.
struct QuietSocket {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ~QuietSocket() { ::close(fd); }
};

TEST(WorkerInbox, AnotherThreadsPushEndsTheWaitAndKeepsItsOrder) {
    WorkerInbox inbox;
    ASSERT_TRUE(inbox.Ok());
    QuietSocket socket;
    std::thread pusher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the owner is asleep by now
        for (uint8_t id = 1; id <= 3; ++id) {
            // Different lengths put the messages at offsets 0, 1 and 3, so a wrong offset or size
            // shows in the comparison below.
            const std::vector<uint8_t> bytes(id, id);  // id bytes of value id
            inbox.Push(id, bytes, Delivery::Reliable);
        }
    });
    auto start = std::chrono::steady_clock::now();
    inbox.Wait(socket.fd, 60000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "woken, not timed out";
    // The first push may already end the wait; joining makes sure all three are queued before
    // Take.
    pusher.join();
    ASSERT_TRUE(inbox.Pending());
    std::vector<WorkerInbox::Item> items;
    std::vector<uint8_t> bytes;
    inbox.Take(items, bytes);
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].to, i + 1);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + items[i].offset,
                                       bytes.begin() + items[i].offset + items[i].size),
                  std::vector<uint8_t>(i + 1, uint8_t(i + 1)));
    }
    EXPECT_FALSE(inbox.Pending());
    // A second Take with nothing queued must also empty the caller's vectors, which still hold the
    // first batch.
    inbox.Take(items, bytes);
    EXPECT_TRUE(items.empty() && bytes.empty());
}

TEST(WorkerInbox, AWaitWithItemsQueuedReturnsAtOnceAndAReadWakeDoesNotLinger) {
    WorkerInbox inbox;
    QuietSocket socket;
    std::vector<WorkerInbox::Item> items;
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> one{1};
    // Nobody sleeps yet, so this push writes no wake; the wait must return because it finds the
    // queue filled.
    inbox.Push(7, one, Delivery::Stream);
    auto start = std::chrono::steady_clock::now();
    inbox.Wait(socket.fd, 60000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    inbox.Take(items, bytes);
    EXPECT_EQ(items.size(), 1u);
    // A wake consumed by one wait does not end the next one early.
    std::thread pusher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inbox.Push(8, one, Delivery::Stream);
    });
    inbox.Wait(socket.fd, 60000);
    pusher.join();
    inbox.Take(items, bytes);
    EXPECT_EQ(items.size(), 1u);
    start = std::chrono::steady_clock::now();
    // With nothing queued and the earlier wake read, the wait should last its full 100 ms; the
    // check allows 10 ms for timer slack.
    inbox.Wait(socket.fd, 100);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

}  // namespace
}  // namespace backend::realtime
