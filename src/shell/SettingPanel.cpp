#include "shell/SettingPanel.h"

#include "platform/audio/audio.h"
#include "platform/render/render.h"

void SettingPanel::QualityFun() {
  hs::Slider* slider = MySLider.get();
  if (!slider) return;
  // Towards zero: a slider resting at 2.9 means level 2.
  hs::set_quality_level(static_cast<int>(slider->value()));
}

void SettingPanel::Soundfun() {
  if (!issound) {
    issound = true;
    hs::audio::pause_all();
  } else {
    hs::audio::resume_all();
    issound = false;
  }
}

void SettingPanel::Musicfun() {
  ismusic = !ismusic;
}
