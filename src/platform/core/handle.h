#pragma once
// Weak handles. Every scene object and component is registered under an index and a
// generation; a Ref<T> keeps the pair and reads as null once the target is gone, so no raw
// pointer is ever kept across frames.
#include <cstdint>
#include <cstddef>

namespace hs {

struct Handle {
  std::uint32_t index = 0;  // 0 is never used: a default handle is null
  std::uint32_t generation = 0;
  constexpr bool operator==(const Handle&) const = default;
};

// Base of everything a Ref can point at.
class Tracked {
 public:
  Tracked();
  virtual ~Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

// Returns the live object for a handle, or null when it was destroyed.
Tracked* resolve_handle(Handle h);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Tracked*>(target)->handle() : Handle{}) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    Tracked* t = resolve_handle(handle_);
    return t ? static_cast<T*>(t) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return handle_ == o.handle_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { handle_ = {}; }
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

}  // namespace hs
