#pragma once
// Components by their type, so a lookup by type visits only the components that can answer
// it instead of every object. Each component sits in the bucket of its exact type; a query
// for a type T learns once, per bucket, whether that exact type is a T (a base class finds
// every derived type). Results come in the order a walk over the objects would give: objects
// in creation order, then components in the order they were added.
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace hs {

class Component;

class ComponentIndex {
 public:
  using IsA = bool (*)(const Component*);

  void add(Component& c);
  // Drops every component the engine has marked dead.
  void drop_dead();
  // Live components of active objects that `is_a` accepts, in object and component order.
  // `query` names the requested type; `is_a` tests a component for it.
  std::vector<Component*> find(std::type_index query, IsA is_a) const;

 private:
  struct Bucket {
    std::vector<Component*> members;
    std::vector<bool> answers;  // by query number: is this exact type one of the query's?
  };
  struct Query {
    IsA is_a;
    std::vector<Bucket*> buckets;
  };
  void answer_pending(Bucket& bucket) const;
  Query& query_for(std::type_index query, IsA is_a) const;

  std::unordered_map<std::type_index, std::unique_ptr<Bucket>> buckets_;
  mutable std::unordered_map<std::type_index, int> query_numbers_;
  mutable std::vector<Query> queries_;
};

}  // namespace hs
