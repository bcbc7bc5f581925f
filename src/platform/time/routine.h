// routine.h: routines, C++20 coroutines started on a component (Component::startRoutine).
//   Routine countDown() { text = "3"; co_await WaitRealSeconds{1}; text = "2"; ... }
// Waits: NextFrame{}, WaitSeconds{s} (game time: stands still while the time scale is 0) and
// WaitRealSeconds{s} (the run's clock). The engine resumes waiting routines once per frame, after the
// frame hooks; a routine ends with its component.
#pragma once
#include <coroutine>
#include <exception>
#include <utility>

#include "platform/core/handle.h"

class Component;

class Routine {
public:
    struct promise_type {
        Ref<Component> owner;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }   // game code never throws
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// What a suspended routine (or a delayed call) waits for.
struct Wait {
    enum class Kind {
        NextFrame,     // the next frame
        GameSeconds,   // game time: stands still while the time scale is 0
        RealSeconds,   // the run's clock
        Call,          // a delayed call (Component::invokeAfter), on game time
    };
};

// Registers a suspended routine with the scheduler of its owner's engine; a routine whose owner is
// gone is dropped instead of leaking.
void scheduleRoutine(Routine::Handle h, Wait::Kind kind, double seconds = 0);

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { scheduleRoutine(h, Wait::Kind::NextFrame); }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { scheduleRoutine(h, Wait::Kind::GameSeconds, seconds); }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { scheduleRoutine(h, Wait::Kind::RealSeconds, seconds); }
    void await_resume() const noexcept {}
};
