#pragma once
// The settings panel's handlers: graphics quality, pausing all sound, and the music flag.
// Settings last until the game ends; nothing is saved.
#include "platform/core/run_state.h"
#include "platform/ui/ui.h"

class SettingPanel : public hs::Component {
 public:
  hs::Ref<hs::Slider> MySLider;
  static inline hs::RunValue<bool> issound{false};  // all sound paused
  static inline hs::RunValue<bool> ismusic{false};
  // The frame-time read-out over the hunt (a developer's and a curious player's setting).
  static inline hs::RunValue<bool> showFps{false};

  void QualityFun();
  void Soundfun();
  void Musicfun();
};
