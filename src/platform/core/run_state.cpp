/*
 * Collects reset actions in one list and runs them in registration order; the list is built on
 * first use, so static initializers can register.
 */
#include "platform/core/run_state.h"

#include <vector>

namespace hs {
namespace {
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

int register_run_reset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
  return static_cast<int>(resets().size());
}

void reset_run_state() {
  for (auto& reset : resets()) reset();
}

}  // namespace hs
