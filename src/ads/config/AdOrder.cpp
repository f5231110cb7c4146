/*
 * Reads and removes single lists in the flat table that all order lists share, picking entries by
 * their list number.
 */
#include "ads/config/AdOrder.h"

#include <algorithm>

std::vector<std::string> AdOrderHandler::tokens(std::int32_t order) const {
  std::vector<std::string> out;
  for (const AdOrderData& entry : instance.ad_list)
    if (entry.AdOrder == order) out.push_back(entry.AdOrderName);
  return out;
}

void AdOrderHandler::remove_list(std::int32_t order) {
  auto& list = instance.ad_list;
  // remove_if moves the kept entries forward in order, and erase cuts off the leftover tail;
  // without erase the table would keep its old length.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [order](const AdOrderData& e) { return e.AdOrder == order; }),
             list.end());
}
