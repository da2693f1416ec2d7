// Resumable routines on C++20 coroutines.
//
//   Routine Blink(Light* l) {
//       for (int i = 0; i < 3; ++i) { l->intensity = 0; co_await WaitSeconds(0.1f); l->intensity = 1; }
//   }
//   StartRoutine(Blink(light));
//
// A started routine runs at once up to its first wait, then is resumed once per frame on the game thread
// when its wait is over. Waits: WaitSeconds (scaled game time), WaitSecondsRealtime, NextFrame,
// EndOfFrame, WaitUntil(pred), WaitWhile(pred), and co_await of another Routine (runs it to its end).
// Every wait lasts at least until the next frame, except EndOfFrame (the end of the current frame).
// A routine belongs to the component that started it and ends silently when that component is disabled
// or destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

struct RoutineWait {
    enum class Kind { None, GameTime, RealTime, Frame, EndOfFrame, Until, Child };
    Kind kind = Kind::None;
    double until = 0;
    int64_t frame = 0;
    std::function<bool()> pred;
    bool predWhile = false;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineWait wait;
        Handle parent;
        Handle child;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_handle); }
    Handle Release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

    // co_await another routine: it starts at once and the caller continues when it ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle m_handle;
};

namespace detail {
void SetWait(Routine::Handle h, RoutineWait w);
}

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
    float seconds;
    explicit WaitSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> pred;
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Handle of a started routine, for StopRoutine. 0 is "none".
using RoutineId = uint64_t;

// Runs every started routine. Process-wide: everything runs on the game thread.
class RoutineScheduler {
public:
    static RoutineId Start(Component* owner, Routine r);
    static void Stop(RoutineId id);
    static void StopAll(Component* owner);
    static bool IsRunning(RoutineId id);
    static size_t Count();
    static size_t CountOf(const Component* owner);

    // Frame phases, called by the application.
    static void Tick();
    static void TickEndOfFrame();
    // Ends every routine (used when an application shuts down).
    static void Clear();

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    static bool Ready(Routine::Handle top, bool endOfFrame);
    static void Resume(Entry& e);
    static void Sweep();
    static inline std::vector<std::unique_ptr<Entry>> s_entries;
    static inline RoutineId s_nextId = 0;
    static inline int s_ticking = 0;
};

}  // namespace engine
