#pragma once
// The settings panel's handlers: graphics quality, pausing all sound, the music flag and the
// look speed through the scope. Only the look speed is saved; the rest lasts until the game
// ends.
#include "platform/core/run_state.h"
#include "platform/ui/ui.h"

class SettingPanel : public hs::Component {
 public:
  hs::Ref<hs::Slider> MySLider;
  hs::Ref<hs::Slider> ZoomSlider;                   // look speed through the scope, in percent
  hs::Ref<hs::Text> ZoomSliderValue;                // "100%"
  static inline hs::RunValue<bool> issound{false};  // all sound paused
  static inline hs::RunValue<bool> ismusic{false};
  // The frame-time read-out over the hunt (a developer's and a curious player's setting).
  static inline hs::RunValue<bool> showFps{false};

  void QualityFun();
  void Soundfun();
  void Musicfun();
  // Stores the zoomed look speed the slider shows.
  void ZoomSensitivityFun();
  // Sets the slider and its read-out to the stored look speed without storing anything.
  void ShowZoomSensitivity();
};
