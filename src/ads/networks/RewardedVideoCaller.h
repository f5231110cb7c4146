#pragma once
// The rewarded-video button: asks the placement manager for a rewarded video and adds 500
// coins to the player's saved balance for each one watched to the end (its own text shows
// what this button has paid). Its handler is the only subscriber to the manager's reward
// report, and it leaves after the first report, so one viewing pays once even when the
// network reports twice.
//
// A press that finds no video ready says so on the button at once ("WAITING FOR AD..."),
// keeps asking for a few seconds and shows the video as soon as one is ready, or ends with
// "NO AD READY".
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/ui.h"

class RewardedVideoCaller : public hs::Component {
 public:
  hs::Ref<hs::Text> Rewardtext;
  std::int32_t rewardamount = 0;
  // The button's own caption, which tells the player what the press is doing.
  hs::Ref<hs::Text> Buttontext;

  static constexpr std::int32_t kReward = 500;
  static constexpr const char* kIdleCaption = "WATCH AD";
  static constexpr const char* kWaitingCaption = "WAITING FOR AD...";
  static constexpr const char* kNoAdCaption = "NO AD READY";
  // How long a press keeps asking for a video, and how often (real seconds).
  static constexpr float kWaitFor = 10.0f;
  static constexpr float kAskEvery = 0.5f;

  void showvideo();
  hs::Routine WaitForVideo();

 private:
  bool ask_for_video();
  void set_caption(const char* caption);
  void on_reward();
};
