#pragma once
// The one multicast signal of the engine and the game: handlers are called in subscription
// order. The handler list is copied on write, so a handler may subscribe, unsubscribe (itself
// or another) or clear while the signal is raised; that raise still calls the handlers it
// started with. Copying a signal copies its handlers.
//
// connect() returns a Subscription that unsubscribes when it goes away, which is how
// components listen: the member dies with the component. A subscription that outlives its
// signal (or a reset of the run state, which assigns the signal anew) does nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hs {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  ~Subscription() { reset(); }

  void reset() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }
  bool connected() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Signal() = default;
  Signal(const Signal& other) : state_(std::make_shared<State>(*other.state_)) {}
  Signal& operator=(const Signal& other) {
    if (this != &other) state_ = std::make_shared<State>(*other.state_);
    return *this;
  }

  Token subscribe(Handler handler) {
    auto next = std::make_shared<List>(*state_->handlers);
    next->emplace_back(++state_->last_token, std::move(handler));
    state_->handlers = std::move(next);
    return state_->last_token;
  }
  Signal& operator+=(Handler handler) {
    subscribe(std::move(handler));
    return *this;
  }
  [[nodiscard]] Subscription connect(Handler handler) {
    Token token = subscribe(std::move(handler));
    std::weak_ptr<State> state = state_;
    return Subscription([state, token] {
      if (auto alive = state.lock()) remove(*alive, token);
    });
  }
  void unsubscribe(Token token) { remove(*state_, token); }
  void clear() { state_->handlers = std::make_shared<List>(); }
  bool empty() const { return state_->handlers->empty(); }
  std::size_t size() const { return state_->handlers->size(); }

  void raise(Args... args) const {
    const std::shared_ptr<const List> round = state_->handlers;
    for (const auto& entry : *round) entry.second(args...);
  }

 private:
  using List = std::vector<std::pair<Token, Handler>>;
  struct State {
    std::shared_ptr<const List> handlers = std::make_shared<List>();
    Token last_token = 0;
  };
  static void remove(State& state, Token token) {
    auto next = std::make_shared<List>();
    for (const auto& entry : *state.handlers)
      if (entry.first != token) next->push_back(entry);
    state.handlers = std::move(next);
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace hs
