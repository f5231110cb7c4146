#pragma once
// The rewarded-video button: asks the placement manager for a rewarded video and adds 500
// to its total for each one watched to the end. Its handler is the only subscriber to the
// manager's reward report, and it leaves after the first report, so one viewing pays once
// even when the network reports twice.
#include <cstdint>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

class RewardedVideoCaller : public hs::Component {
 public:
  hs::Ref<hs::Text> Rewardtext;
  std::int32_t rewardamount = 0;

  static constexpr std::int32_t kReward = 500;

  void showvideo();

 private:
  void on_reward();
};
