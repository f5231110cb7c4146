#include "shell/SettingPanel.h"

#include "platform/render.h"

void SettingPanel::QualityFun() {
  hs::Slider* slider = MySLider.get();
  if (!slider) return;
  // Towards zero: a slider resting at 2.9 means level 2.
  hs::set_quality_level(static_cast<int>(slider->value()));
}

void SettingPanel::Soundfun() {
  if (!issound) {
    issound = true;
    // pause all audio: added with the audio facility
  } else {
    issound = false;
  }
}

void SettingPanel::Musicfun() { ismusic = !ismusic; }
