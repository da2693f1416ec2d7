/*
 * Runs coroutines cooperatively, a step at a time. Start takes over the coroutine frame, runs it
 * to its first wait and keeps it in a list; Tick and TickEndOfFrame later resume those whose wait
 * is over. A routine awaiting another forms a chain of parent and child links, and only the
 * innermost one holds the wait that counts. Stopping merely marks an entry, and Sweep destroys
 * marked or finished frames once no routine is being resumed or ticked.
 */
#include "engine/core/routine.h"

#include <spdlog/spdlog.h>

#include <exception>

#include "engine/core/time.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (h.promise().parent) {
        Handle p = h.promise().parent;
        // Unlink the finished child before the parent continues, since its frame goes away with
        // the await expression and the next walk down the chain must stop at the parent.
        p.promise().child = {};
        p.promise().wait = {};
        return p;
    }
    // With no parent, control returns to whoever called resume. The frame stays suspended at its
    // end, where done() is true, until Sweep destroys it.
    return std::noop_coroutine();
}

// The exception is logged and goes no further, so a routine that awaited this one continues as if
// it had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        spdlog::error("routine ended by an exception: {}", e.what());
    } catch (...) {
        spdlog::error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        // Emptying the source leaves one owner; otherwise both objects would destroy the same
        // frame.
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    m_handle.promise().parent = parent;
    parent.promise().child = m_handle;
    parent.promise().wait = {};
    parent.promise().wait.kind = RoutineWait::Kind::Child;
    // Returning the child's handle starts it at once, without waiting for a tick. The parent's
    // Child wait keeps it from being resumed by the scheduler meanwhile.
    return m_handle;
}

void detail::SetWait(Routine::Handle h, RoutineWait w) {
    h.promise().wait = std::move(w);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameTime;
    w.until = Time::timeAsDouble() + seconds;
    // The frame bound makes even a wait of 0 seconds last until the next frame. A 0.5 second wait
    // begun at time 10 in frame 100 needs both time 10.5 and frame 101.
    w.frame = Time::frameCount() + 1;
    detail::SetWait(h, std::move(w));
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealTime;
    w.until = Time::unscaledTimeAsDouble() + seconds;
    w.frame = Time::frameCount() + 1;
    detail::SetWait(h, std::move(w));
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Frame;
    w.frame = Time::frameCount() + 1;
    detail::SetWait(h, std::move(w));
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::EndOfFrame;
    // Uses the current frame, not the next, so a wait begun during Tick ends in the same frame's
    // TickEndOfFrame.
    w.frame = Time::frameCount();
    detail::SetWait(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.pred = pred;
    w.frame = Time::frameCount() + 1;
    detail::SetWait(h, std::move(w));
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.pred = pred;
    // Shares the Until kind with WaitUntil; this flag turns the test round, so the wait ends when
    // the predicate gives false.
    w.predWhile = true;
    w.frame = Time::frameCount() + 1;
    detail::SetWait(h, std::move(w));
}

RoutineId RoutineScheduler::Start(Component* owner, Routine r) {
    if (!r.Valid()) return 0;
    auto e = std::make_unique<Entry>();
    e->id = ++s_nextId;
    e->owner = owner;
    e->handle = r.Release();
    // The entry is held by pointer, so this reference survives the list growing when the routine
    // starts others.
    Entry& ref = *e;
    s_entries.push_back(std::move(e));
    // Copied now because the routine may finish in its first step, and the Sweep below then frees
    // the entry.
    RoutineId id = ref.id;
    Resume(ref);
    if (s_ticking == 0) Sweep();
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : s_entries)
        if (e->id == id) e->stopped = true;
    if (s_ticking == 0) Sweep();
}

void RoutineScheduler::StopAll(Component* owner) {
    for (auto& e : s_entries)
        if (e->owner == owner) e->stopped = true;
    if (s_ticking == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) {
    for (auto& e : s_entries)
        if (e->id == id) return !e->stopped && !e->handle.done();
    return false;
}

size_t RoutineScheduler::Count() {
    size_t n = 0;
    for (auto& e : s_entries) n += !e->stopped && !e->handle.done();
    return n;
}

size_t RoutineScheduler::CountOf(const Component* owner) {
    size_t n = 0;
    for (auto& e : s_entries) n += e->owner == owner && !e->stopped && !e->handle.done();
    return n;
}

bool RoutineScheduler::Ready(Routine::Handle top, bool endOfFrame) {
    Routine::Handle h = top;
    while (h.promise().child) h = h.promise().child;
    const RoutineWait& w = h.promise().wait;
    using K = RoutineWait::Kind;
    if (endOfFrame) return w.kind == K::EndOfFrame && Time::frameCount() >= w.frame;
    switch (w.kind) {
        case K::None:
            return true;
        case K::EndOfFrame:
        case K::Child:
            return false;
        case K::Frame:
            return Time::frameCount() >= w.frame;
        case K::GameTime:
            // The small tolerance absorbs rounding in the summed end time, which could otherwise
            // cost one more frame.
            return Time::frameCount() >= w.frame && Time::timeAsDouble() >= w.until - 1e-9;
        case K::RealTime:
            return Time::frameCount() >= w.frame && Time::unscaledTimeAsDouble() >= w.until - 1e-9;
        case K::Until:
            if (Time::frameCount() < w.frame) return false;
            // WaitUntil ends on true (true != false) and WaitWhile on false (false != true); an
            // empty predicate ends the wait at once.
            return w.pred ? (w.pred() != w.predWhile) : true;
    }
    return true;
}

void RoutineScheduler::Resume(Entry& e) {
    Routine::Handle h = e.handle;
    while (h.promise().child) h = h.promise().child;
    // Cleared before resuming because the routine sets its next wait while it runs; clearing
    // afterwards would wipe that out.
    h.promise().wait = {};
    e.running = true;
    // Counts nested resumes as well, so a Stop or Start made from inside a routine leaves the
    // sweeping to the outermost level.
    ++s_ticking;
    h.resume();
    --s_ticking;
    e.running = false;
}

void RoutineScheduler::Sweep() {
    std::vector<Routine::Handle> dead;
    std::erase_if(s_entries, [&](const std::unique_ptr<Entry>& e) {
        // A frame that is executing must not be destroyed, even when it is marked as stopped.
        if (e->running) return false;
        if (e->stopped || e->handle.done()) {
            dead.push_back(e->handle);
            return true;
        }
        return false;
    });
    // Destroying a frame may run destructors that stop other routines; do it after the list is consistent.
    for (auto h : dead) h.destroy();
}

void RoutineScheduler::Tick() {
    if (s_entries.empty()) return;  // most frames of a match run no routine
    ++s_ticking;
    // Index loop: routines started during the tick are appended and already ran to their first wait.
    for (size_t i = 0; i < s_entries.size(); ++i) {
        Entry& e = *s_entries[i];
        // A routine stopped by an earlier one in this pass is skipped here, although its entry is
        // still in the list.
        if (e.stopped || e.running || e.handle.done()) continue;
        if (Ready(e.handle, false)) Resume(*s_entries[i]);
    }
    --s_ticking;
    if (s_ticking == 0) Sweep();
}

void RoutineScheduler::TickEndOfFrame() {
    if (s_entries.empty()) return;
    ++s_ticking;
    for (size_t i = 0; i < s_entries.size(); ++i) {
        Entry& e = *s_entries[i];
        if (e.stopped || e.running || e.handle.done()) continue;
        if (Ready(e.handle, true)) Resume(*s_entries[i]);
    }
    --s_ticking;
    if (s_ticking == 0) Sweep();
}

void RoutineScheduler::Clear() {
    // Called from inside a routine, this only marks the entries; the frames are destroyed when the
    // outermost tick or start finishes.
    for (auto& e : s_entries) e->stopped = true;
    if (s_ticking == 0) Sweep();
}

}  // namespace engine
