#pragma once
// The six network order lists of the ad configuration, held as one flat table of entries.
//
//   0 start / level-selection interstitial   1 gameplay interstitial   2 exit interstitial
//   3 rewarded video   4 rule per performance band   5 frame-rate thresholds
//
// Entries of all six lists share one table in insertion order; each list's entries are
// numbered 0 … n−1 by AdNumber, and a list that was never given has none.
#include <cstdint>
#include <string>
#include <vector>

// One token of one order list.
struct AdOrderData {
  AdOrderData(std::int32_t order, std::string name, std::int32_t number)
      : AdOrder(order), AdOrderName(std::move(name)), AdNumber(number) {}

  std::int32_t AdOrder;     // which list, 0–5
  std::string AdOrderName;  // the token exactly as it stood between the commas
  std::int32_t AdNumber;    // its position in its list, from 0
};

class AdOrderList {
 public:
  std::vector<AdOrderData> ad_list;

  void add_Addata(std::int32_t order, const std::string& name, std::int32_t number) {
    ad_list.emplace_back(order, name, number);
  }
};

class AdOrderHandler {
 public:
  AdOrderList instance;

  void add_data(std::int32_t order, const std::string& name, std::int32_t number) {
    instance.add_Addata(order, name, number);
  }
  // The tokens of one list in entry order (what the configuration tool prints).
  std::vector<std::string> tokens(std::int32_t order) const;
  // Drops every entry of one list; the others keep their order.
  void remove_list(std::int32_t order);
};

// Order-list numbers.
namespace AdOrders {
inline constexpr std::int32_t Start = 0;
inline constexpr std::int32_t Gameplay = 1;
inline constexpr std::int32_t Exit = 2;
inline constexpr std::int32_t Video = 3;
inline constexpr std::int32_t PerformanceRules = 4;
inline constexpr std::int32_t FpsThresholds = 5;
inline constexpr std::int32_t Count = 6;
}  // namespace AdOrders
