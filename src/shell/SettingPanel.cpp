/*
 * Applies slider and button events to the engine and the store; the zoom value is rounded, stored
 * and then read back through SavedProgress, so the slider and its read-out show what the store
 * yields.
 */
#include "shell/SettingPanel.h"

#include <cmath>
#include <string>

#include "core/SavedProgress.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"

void SettingPanel::QualityFun() {
  hs::Slider* slider = MySLider.get();
  if (!slider) return;
  // Towards zero: a slider resting at 2.9 means level 2.
  hs::set_quality_level(static_cast<int>(slider->value()));
}

void SettingPanel::Soundfun() {
  // True means paused, so the first call silences everything and the next one resumes.
  if (!issound) {
    issound = true;
    hs::audio::pause_all();
  } else {
    hs::audio::resume_all();
    issound = false;
  }
}

void SettingPanel::ZoomSensitivityFun() {
  hs::Slider* slider = ZoomSlider.get();
  if (!slider) return;
  SavedProgress::SetInt(SavedProgress::ZoomSensitivity,
                        static_cast<int>(std::lround(slider->value())));
  ShowZoomSensitivity();
}

void SettingPanel::ShowZoomSensitivity() {
  const int percent = static_cast<int>(std::lround(SavedProgress::ZoomSensitivityScale() * 100.0f));
  // Set without notifying, so that refreshing the slider does not count as a change and store the
  // value again.
  if (hs::Slider* slider = ZoomSlider.get())
    slider->set_value_without_notify(static_cast<float>(percent));
  if (hs::Text* text = ZoomSliderValue.get()) text->text = std::to_string(percent) + "%";
}

void SettingPanel::Musicfun() {
  ismusic = !ismusic;
}
