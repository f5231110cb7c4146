#include "shell/fpsDisplay.h"

#include <cstdio>

#include "platform/core/engine.h"

void fpsDisplay::on_frame() {
  // A tenth of each new frame: steady enough to read, quick enough to show a hitch.
  deltaTime += (hs::time().unscaled_delta - deltaTime) * 0.1f;
}

std::string fpsDisplay::Label(float delta_time) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(delta_time) * 1000.0,
                1.0 / static_cast<double>(delta_time));
  return text;
}

void fpsDisplay::on_overlay(hs::Overlay& overlay) {
  const int w = overlay.screen_width();
  const int h = overlay.screen_height();
  hs::OverlayStyle style;
  style.alignment = hs::TextAnchor::upper_left;
  style.font_size = FontSize(h);
  style.color = hs::Color::white();
  overlay.label(LabelRect(w, h), Label(deltaTime), style);
}
