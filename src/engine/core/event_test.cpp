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
    // Handlers run in place: one that grows the list (which moves it) or leaves it must still find its
    // own captures. A capture of one pointer sits inside the handler itself, so it moves with the list.
    struct State {
        Event<> ev;
        std::string heard;
        Subscription self = 0;
    } st;
    st.self = st.ev.Subscribe([s = &st] {
        for (int i = 0; i < 100; ++i) s->ev.Subscribe([] {});
        s->heard += 'a';
        s->ev.Unsubscribe(s->self);
        s->heard += 'b';
    });
    st.ev.Subscribe([s = &st] {
        s->ev.Clear();
        s->heard += 'c';
    });
    st.ev.Invoke();
    EXPECT_EQ(st.heard, "abc");
    EXPECT_EQ(st.ev.Count(), 0u);
    st.ev.Invoke();
    EXPECT_EQ(st.heard, "abc");
}
