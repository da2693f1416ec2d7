// Multicast events with subscription handles. Handlers may subscribe or unsubscribe while the event
// is being raised: a handler removed during a raise is not called, one added is called from the next raise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using Subscription = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Subscription Subscribe(Handler h) {
        Subscription id = ++m_nextId;
        m_handlers.push_back({id, std::make_unique<Handler>(std::move(h))});
        return id;
    }
    Subscription operator+=(Handler h) { return Subscribe(std::move(h)); }

    void Unsubscribe(Subscription id) {
        for (auto& e : m_handlers)
            if (e.id == id) {
                e.id = 0;
                m_dead = true;
            }
        if (m_raising == 0) Compact();
    }
    void operator-=(Subscription id) { Unsubscribe(id); }

    void Clear() {
        for (auto& e : m_handlers) e.id = 0;
        m_dead = true;
        if (m_raising == 0) Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& e : m_handlers) n += e.id != 0;
        return n;
    }
    explicit operator bool() const { return Count() > 0; }

    void Invoke(Args... args) {
        if (m_handlers.empty()) return;
        ++m_raising;
        size_t n = m_handlers.size();
        for (size_t i = 0; i < n && i < m_handlers.size(); ++i) {
            if (m_handlers[i].id == 0) continue;
            // Called where it lives, not copied (a copy of a big capture costs an allocation): a handler
            // that subscribes more may move the list, never the handler, and one that leaves stays until
            // the raise is over.
            Handler& h = *m_handlers[i].fn;
            h(args...);
        }
        if (--m_raising == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Subscription id;
        std::unique_ptr<Handler> fn;
    };
    void Compact() {
        if (!m_dead) return;
        std::erase_if(m_handlers, [](const Entry& e) { return e.id == 0; });
        m_dead = false;
    }
    std::vector<Entry> m_handlers;
    Subscription m_nextId = 0;
    int m_raising = 0;
    bool m_dead = false;  // some handler left: compact when no raise is running
};

}  // namespace engine
