#pragma once
// Components reach each other through class-wide `instance` references to the current
// scene's controllers; this reads one as a pointer, null once its object is gone.
#include "platform/core/handle.h"
#include "platform/core/run_state.h"

template <class T>
T* Live(const hs::RunValue<hs::Ref<T>>& instance) {
  return instance.get().get();
}
