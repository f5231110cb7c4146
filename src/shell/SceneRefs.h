#pragma once
// Small helpers for the menu components, whose fields are references into the scene.
// The scene provides every reference; a reference whose object is already gone (a scene
// being torn down) is skipped rather than dereferenced.
#include <vector>

#include "platform/core/object.h"

namespace shell {

using ObjectRef = hs::Ref<hs::SceneObject>;

inline void SetShown(const ObjectRef& object, bool shown) {
  if (hs::SceneObject* o = object.get()) o->set_active(shown);
}
inline void Show(const ObjectRef& object) {
  SetShown(object, true);
}
inline void Hide(const ObjectRef& object) {
  SetShown(object, false);
}
inline bool IsShown(const ObjectRef& object) {
  hs::SceneObject* o = object.get();
  return o && o->active_self();
}

// Child `index` of the object, when it has that many children.
inline hs::SceneObject* ChildOf(const ObjectRef& object, int index) {
  hs::SceneObject* o = object.get();
  if (!o || index < 0 || index >= o->transform().child_count()) return nullptr;
  return &o->transform().child(index).object();
}
inline void SetChildShown(const ObjectRef& object, int index, bool shown) {
  if (hs::SceneObject* child = ChildOf(object, index)) child->set_active(shown);
}

inline void SetAllShown(const std::vector<ObjectRef>& objects, bool shown) {
  for (const ObjectRef& o : objects) SetShown(o, shown);
}

}  // namespace shell
