#pragma once
// Components reach each other through class-wide `instance` references to the current
// scene's controllers; this reads one as a pointer, null once its object is gone.
#include "platform/handle.h"
#include "platform/run_state.h"

template <class T>
T* Live(const hs::RunValue<hs::Ref<T>>& instance) {
  return instance.get().get();
}
