/*
 * Gives each Tracked object a slot in one shared table while it lives, and lets resolve_handle
 * turn an index and generation back into a pointer, or null once that slot has moved on.
 */
#include "platform/core/handle.h"

#include <vector>

namespace hs {
namespace {

struct Slot {
  Tracked* target = nullptr;
  std::uint32_t generation = 1;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so {0,0} is null
  std::vector<std::uint32_t> free_list;
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

}  // namespace

Tracked::Tracked() {
  HandleTable& t = table();
  std::uint32_t index;
  if (!t.free_list.empty()) {
    index = t.free_list.back();
    t.free_list.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].target = this;
  handle_ = {index, t.slots[index].generation};
}

Tracked::~Tracked() {
  HandleTable& t = table();
  Slot& slot = t.slots[handle_.index];
  slot.target = nullptr;
  ++slot.generation;  // every Ref to this slot now reads null
  t.free_list.push_back(handle_.index);
}

Tracked* resolve_handle(Handle h) {
  if (h.index == 0) return nullptr;
  const HandleTable& t = table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[h.index];
  // If the object in slot 3 had generation 1 and died, the slot is now at 2, so the old {3, 1}
  // gives null even after a new object moves in.
  return slot.generation == h.generation ? slot.target : nullptr;
}

}  // namespace hs
