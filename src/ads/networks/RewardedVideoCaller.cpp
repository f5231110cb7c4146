#include "ads/networks/RewardedVideoCaller.h"

#include <string>

#include "ads/config/MainAdsManagerController.h"
#include "core/Instance.h"
#include "core/SavedProgress.h"
#include "platform/core/log.h"

void RewardedVideoCaller::showvideo() {
  RewardEvent& rewards = MainAdsManagerController::videocomplete.ref();
  // Only this button is paid for the next video.
  rewards.clear();
  const hs::Ref<RewardedVideoCaller> self(this);
  rewards.subscribe([self](const void*, const AdEventArgs*) {
    if (RewardedVideoCaller* s = self.get()) s->on_reward();
  });
  HS_STOP_ROUTINE(WaitForVideo);
  if (ask_for_video()) return;
  // The first press usually only starts the networks loading: the player sees that the
  // game is waiting, and the video comes as soon as one is ready.
  set_caption(kWaitingCaption);
  HS_START_ROUTINE(WaitForVideo);
}

bool RewardedVideoCaller::ask_for_video() {
  MainAdsManagerController* manager = Live(MainAdsManagerController::instance);
  if (!manager || !manager->show_AD_Video()) return false;
  set_caption(kIdleCaption);
  return true;
}

hs::Routine RewardedVideoCaller::WaitForVideo() {
  for (float waited = 0; waited < kWaitFor; waited += kAskEvery) {
    co_await hs::wait_real_seconds(kAskEvery);
    if (ask_for_video()) co_return;
  }
  set_caption(kNoAdCaption);
}

void RewardedVideoCaller::set_caption(const char* caption) {
  if (hs::Text* text = Buttontext.get()) text->text = caption;
}

void RewardedVideoCaller::on_reward() {
  // A second report of the same viewing pays nothing.
  MainAdsManagerController::videocomplete.ref().clear();
  // The coins go into the saved balance in the store's one step for coin changes; the
  // button's total shows only what was really saved.
  if (!SavedProgress::AddInt(SavedProgress::Coins, kReward)) {
    hs::log_error("ex-the reward of " + std::to_string(kReward) + " coins could not be saved");
    return;
  }
  rewardamount += kReward;
  if (hs::Text* text = Rewardtext.get()) text->text = std::to_string(rewardamount);
}
