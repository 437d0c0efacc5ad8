#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coroutine.h"

class RoutineScheduler;

// The return type of a routine: a member coroutine of a behaviour, started with
// Behaviour::StartRoutine. Parameters by value only; no capturing lambdas as routines.
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended at birth: the scheduler resumes it inside StartRoutine, so the first
        // step still runs before the starting operation goes on.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        // Kept alive at the end so the scheduler, never the routine itself, frees the frame.
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Frames come from a pool so that starting routines in steady play does not
        // touch the heap once the pool has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size);
    };

    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle)
            handle.destroy();
    }

    // The scheduler takes the frame over.
    Handle Release() { return std::exchange(handle, nullptr); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Waits. Each is resumed by the engine's frame loop; none is ever resumed inside the
// call that started the wait.
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

namespace routine_detail {
void WaitUntil(Routine::Handle h, bool (*test)(void*), void* context);
}

// The predicate lives in the suspended frame, so waiting on it allocates nothing.
template <class Predicate>
struct UntilAwaiter {
    Predicate predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { routine_detail::WaitUntil(h, &Holds, this); }
    void await_resume() const noexcept {}
    static bool Holds(void* self) { return static_cast<UntilAwaiter*>(self)->predicate(); }
};

template <class Predicate>
UntilAwaiter<Predicate> Until(Predicate predicate) {
    return UntilAwaiter<Predicate>{std::move(predicate)};
}
