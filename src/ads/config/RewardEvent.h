#pragma once
// An event with the usual (sender, arguments) handlers. Subscribing and unsubscribing swap
// in a new handler list, so a handler may subscribe or unsubscribe (itself or another)
// while the event is being raised; that raise still calls the handlers it started with.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct AdEventArgs {};

class RewardEvent {
 public:
  using Handler = std::function<void(const void* sender, const AdEventArgs* args)>;
  using Token = std::uint64_t;

  Token subscribe(Handler handler) {
    auto next = std::make_shared<List>(*handlers_);
    next->emplace_back(++last_token_, std::move(handler));
    handlers_ = std::move(next);
    return last_token_;
  }
  void unsubscribe(Token token) {
    auto next = std::make_shared<List>();
    for (const auto& entry : *handlers_)
      if (entry.first != token) next->push_back(entry);
    handlers_ = std::move(next);
  }
  void clear() { handlers_ = std::make_shared<List>(); }
  bool empty() const { return handlers_->empty(); }
  std::size_t size() const { return handlers_->size(); }

  void raise(const void* sender, const AdEventArgs* args) const {
    const std::shared_ptr<const List> snapshot = handlers_;
    for (const auto& entry : *snapshot) entry.second(sender, args);
  }

 private:
  using List = std::vector<std::pair<Token, Handler>>;
  std::shared_ptr<const List> handlers_ = std::make_shared<List>();
  Token last_token_ = 0;
};
