// Time-sliced routines as C++20 coroutines.
//
//   Routine Blink(Component& c) {
//     for (;;) { Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   StartRoutine(Blink(*this));
//
// A routine runs synchronously until its first wait, then resumes from the frame loop:
// WaitForSeconds (scaled time) and WaitForSecondsRealtime are checked after Update each
// frame, NextFrame resumes in the next frame, WaitForFixedUpdate after the next FixedUpdate.
// `co_await Other()` runs a nested routine to its end. A routine belongs to the component
// that started it and ends when that component's object is deactivated or destroyed, or on
// StopAllRoutines; its frame (and the locals in it) is freed then.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

enum class RoutineWait { None, Frame, ScaledSeconds, RealSeconds, FixedStep };

/// Shared by a routine and its nested routines: what the innermost one waits for.
struct RoutineState {
  std::coroutine_handle<> current;  // innermost suspended coroutine to resume
  RoutineWait wait = RoutineWait::None;
  double resumeAt = 0;        // for the seconds waits
  int64_t waitedFrame = 0;    // frame in which the wait began (never resume in that frame)
  bool finished = false;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;          // set when started or awaited
    std::coroutine_handle<> continuation;   // parent routine, for nested ones

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation) {
          p.state->current = p.continuation;
          return p.continuation;
        }
        p.state->finished = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    // Nothing throws through the frame loop: an escaping exception is a programmer error.
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  /// Awaiting a routine runs it as a child until it returns.
  struct ChildAwaiter {
    std::coroutine_handle<promise_type> child;
    bool await_ready() noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      RoutineState* state = parent.promise().state;
      child.promise().state = state;
      child.promise().continuation = parent;
      state->current = child;
      return child;
    }
    void await_resume() noexcept {}
  };
  ChildAwaiter operator co_await() && noexcept { return {handle_}; }

  // Internal: used by the scheduler.
  std::coroutine_handle<promise_type> handle() const { return handle_; }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {
/// Records the wait in the routine's state; the scheduler resumes it later.
void BeginWait(RoutineState& state, RoutineWait kind, double seconds);
}  // namespace detail

struct WaitAwaiter {
  RoutineWait kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineState* state = h.promise().state;
    state->current = h;
    detail::BeginWait(*state, kind, seconds);
  }
  void await_resume() const noexcept {}
};

/// Waits the given seconds of scaled time (stops while the time scale is 0).
inline WaitAwaiter WaitForSeconds(float seconds) { return {RoutineWait::ScaledSeconds, seconds}; }
/// Waits the given seconds of real time, whatever the time scale.
inline WaitAwaiter WaitForSecondsRealtime(float seconds) { return {RoutineWait::RealSeconds, seconds}; }
/// Resumes in the next frame, after Update.
inline WaitAwaiter NextFrame() { return {RoutineWait::Frame, 0}; }
/// Resumes after the next FixedUpdate, before that step's physics.
inline WaitAwaiter WaitForFixedUpdate() { return {RoutineWait::FixedStep, 0}; }

}  // namespace engine
