#include "platform/core/component_index.h"

#include <algorithm>

#include "platform/core/object.h"

namespace hs {

void ComponentIndex::add(Component& c) {
  auto& slot = buckets_[std::type_index(typeid(c))];
  if (!slot) slot = std::make_unique<Bucket>();
  slot->members.push_back(&c);
  answer_pending(*slot);
}

// A bucket that was empty when a query was first asked could not be tested then; it is
// tested with its first member instead.
void ComponentIndex::answer_pending(Bucket& bucket) const {
  if (bucket.members.empty()) return;
  while (bucket.answers.size() < queries_.size()) {
    Query& q = queries_[bucket.answers.size()];
    bool yes = q.is_a(bucket.members.front());
    bucket.answers.push_back(yes);
    if (yes) q.buckets.push_back(&bucket);
  }
}

void ComponentIndex::drop_dead() {
  for (auto& [type, bucket] : buckets_) {
    auto& m = bucket->members;
    m.erase(std::remove_if(m.begin(), m.end(), [](Component* c) { return c->dead_; }), m.end());
  }
}

ComponentIndex::Query& ComponentIndex::query_for(std::type_index query, IsA is_a) const {
  auto [it, inserted] = query_numbers_.try_emplace(query, static_cast<int>(queries_.size()));
  if (inserted) {
    queries_.push_back({is_a, {}});
    for (auto& [type, bucket] : buckets_) answer_pending(*bucket);
  }
  return queries_[it->second];
}

std::vector<Component*> ComponentIndex::find(std::type_index query, IsA is_a) const {
  const Query& q = query_for(query, is_a);
  std::vector<Component*> out;
  for (const Bucket* bucket : q.buckets)
    for (Component* c : bucket->members)
      if (!c->dead_ && c->object().active_in_hierarchy() && !c->object().destroy_pending())
        out.push_back(c);
  auto walk_order = [](const Component* a, const Component* b) {
    if (a->object_->serial_ != b->object_->serial_) return a->object_->serial_ < b->object_->serial_;
    return a->serial_ < b->serial_;
  };
  // One bucket is already in the order its members were added, which differs from the walk
  // only when a component was added to an older object later.
  if (!std::is_sorted(out.begin(), out.end(), walk_order))
    std::sort(out.begin(), out.end(), walk_order);
  return out;
}

}  // namespace hs
