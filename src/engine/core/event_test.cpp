#include "engine/core/event.h"

#include <gtest/gtest.h>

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
