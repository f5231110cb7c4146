#pragma once
// Step-wise routines as C++20 coroutines. A component member returning Routine can
// co_await the awaitables below; the engine resumes it in the frame's routine step (or at
// the end of the frame). Start one by name with HS_START_ROUTINE(Method, args...) so the
// name and the member are one thing.
//
//   hs::Routine Fade() {
//     co_await hs::wait_seconds(1.5f);   // scaled game time
//     co_await hs::next_frame();
//     co_await hs::wait_until([this] { return ready; });
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace hs {

enum class WaitKind {
  none,          // runs on the next routine step
  next_frame,    // a later frame's routine step
  scaled_time,   // game time reaches `until`
  real_time,     // real time reaches `until`
  end_of_frame,  // the end-of-frame step of this frame
  predicate,     // `predicate()` is true on a later frame's routine step
};

struct WaitState {
  WaitKind kind = WaitKind::none;
  double until = 0;
  std::uint64_t since_frame = 0;
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// The clock values the awaitables stamp into a routine's wait state.
std::uint64_t current_frame();
double current_game_time();
double current_real_time();

struct WaitAwaitable {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    state.since_frame = current_frame();
    h.promise().wait = std::move(state);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume on the next frame.
inline detail::WaitAwaitable next_frame() { return {{WaitKind::next_frame, 0, 0, {}}}; }
// Resume once `seconds` of scaled game time have passed (stands still at time scale 0).
inline detail::WaitAwaitable wait_seconds(float seconds) {
  return {{WaitKind::scaled_time, detail::current_game_time() + seconds, 0, {}}};
}
// Resume once `seconds` of real time have passed, whatever the time scale.
inline detail::WaitAwaitable wait_real_seconds(float seconds) {
  return {{WaitKind::real_time, detail::current_real_time() + seconds, 0, {}}};
}
// Resume at the end of this frame, after rendering.
inline detail::WaitAwaitable end_of_frame() { return {{WaitKind::end_of_frame, 0, 0, {}}}; }
// Resume on the first later frame on which `pred` holds. The predicate must be trivially
// destructible (capture `this`, plain pointers and numbers): g++ 12 destroys temporaries
// of a co_await expression twice, which would release a captured shared_ptr or string
// early. To wait for a web request use hs::wait_for(request) from web.h.
template <class Pred>
detail::WaitAwaitable wait_until(Pred pred) {
  static_assert(std::is_trivially_destructible_v<Pred>,
                "capture only this, plain pointers and numbers in a wait predicate; "
                "use hs::wait_for for web requests");
  return {{WaitKind::predicate, 0, 0, std::function<bool()>(pred)}};
}
template <class Pred>
detail::WaitAwaitable wait_while(Pred pred) {
  static_assert(std::is_trivially_destructible_v<Pred>,
                "capture only this, plain pointers and numbers in a wait predicate");
  return wait_until([pred] { return !pred(); });
}

}  // namespace hs

#define HS_START_ROUTINE(method, ...) start_routine(#method, method(__VA_ARGS__))
#define HS_STOP_ROUTINE(method) stop_routine(#method)
