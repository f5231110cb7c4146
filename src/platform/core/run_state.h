#pragma once
// Class-wide values that live for one run of the program. Each is declared through
// RunValue, which remembers its initial value, so reset_run_state() can put every one
// of them back: the program calls it at start, every test fixture before it builds a scene.
//
//   struct GlobalScripts { static inline hs::RunValue<int> CurrLevelIndex{0}; };
//   GlobalScripts::CurrLevelIndex = 3;  int level = GlobalScripts::CurrLevelIndex;
#include <functional>
#include <utility>

namespace hs {

void reset_run_state();
// Registers a reset action; used by RunValue. Returns a token that is never read.
int register_run_reset(std::function<void()> reset);

template <class T>
class RunValue {
 public:
  explicit RunValue(T initial) : initial_(initial), value_(initial) {
    register_run_reset([this] { value_ = initial_; });
  }
  RunValue(const RunValue&) = delete;
  RunValue& operator=(const RunValue&) = delete;

  RunValue& operator=(const T& value) {
    value_ = value;
    return *this;
  }
  operator const T&() const { return value_; }
  const T& get() const { return value_; }
  T& ref() { return value_; }
  const T& initial() const { return initial_; }

  RunValue& operator+=(const T& d) { value_ += d; return *this; }
  RunValue& operator-=(const T& d) { value_ -= d; return *this; }
  RunValue& operator++() { ++value_; return *this; }
  T operator++(int) { T old = value_; ++value_; return old; }
  RunValue& operator--() { --value_; return *this; }

 private:
  T initial_;
  T value_;
};

}  // namespace hs
