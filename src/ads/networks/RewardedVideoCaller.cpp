#include "ads/networks/RewardedVideoCaller.h"

#include <string>

#include "ads/config/MainAdsManagerController.h"
#include "core/Instance.h"

void RewardedVideoCaller::showvideo() {
  RewardEvent& rewards = MainAdsManagerController::videocomplete.ref();
  // Only this button is paid for the next video.
  rewards.clear();
  const hs::Ref<RewardedVideoCaller> self(this);
  rewards.subscribe([self](const void*, const AdEventArgs*) {
    if (RewardedVideoCaller* s = self.get()) s->on_reward();
  });
  if (MainAdsManagerController* manager = Live(MainAdsManagerController::instance))
    manager->show_AD_Video();
}

void RewardedVideoCaller::on_reward() {
  rewardamount += kReward;
  if (hs::Text* text = Rewardtext.get()) text->text = std::to_string(rewardamount);
  // A second report of the same viewing pays nothing.
  MainAdsManagerController::videocomplete.ref().clear();
}
