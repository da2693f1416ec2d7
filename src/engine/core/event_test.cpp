#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

TEST(Event, SubscribersCanLeaveWhileRaised) {
    Event<int> ev;
    int a = 0, b = 0;
    Subscription sb = 0;
    ev.Subscribe([&](int v) {
        a += v;
        ev.Unsubscribe(sb);  // removes b before it is reached
    });
    sb = ev.Subscribe([&](int v) { b += v; });
    ev.Invoke(3);
    ev.Invoke(4);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(Event, AddedDuringRaiseWaitsForTheNextOne) {
    Event<> ev;
    int later = 0;
    ev.Subscribe([&] { ev.Subscribe([&] { ++later; }); });
    ev.Invoke();
    EXPECT_EQ(later, 0);
    ev.Invoke();
    EXPECT_EQ(later, 1);
}

TEST(Event, AHandlerKeepsItsCapturesWhateverItDoesToTheEvent) {
    // Handlers run in place: one that grows the list or leaves it must still find its own captures.
    Event<> ev;
    const std::string word(64, 'w');  // too big to sit inside the handler's own storage
    std::string heard;
    Subscription self = 0;
    self = ev.Subscribe([&, word] {
        for (int i = 0; i < 100; ++i) ev.Subscribe([] {});
        heard += word.substr(0, 1);
        ev.Unsubscribe(self);
        heard += word.substr(1, 1);
    });
    ev.Subscribe([&, word] {
        ev.Clear();
        heard += word.substr(2, 1);
    });
    ev.Invoke();
    EXPECT_EQ(heard, "www");
    EXPECT_EQ(ev.Count(), 0u);
    ev.Invoke();
    EXPECT_EQ(heard, "www");
}
