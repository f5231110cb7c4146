#pragma once
// Draws the UI toolkit's state: canvas graphics in draw order (images with fill, raw
// images, rich texts) and the immediate-mode overlay's commands on top.
#include <vector>

#include "app/desktop/picture_library.h"
#include "app/desktop/text_renderer.h"
#include "app/desktop/ui_pass.h"
#include "platform/ui/ui.h"

namespace hs::desktop {

class UiRenderer {
 public:
  UiRenderer(UiPass& pass, TextRenderer& text, PictureLibrary& pictures)
      : pass_(pass), text_(text), pictures_(pictures) {}

  void draw_canvases(const std::vector<UiDrawItem>& items);
  void draw_overlay(const Overlay& overlay);

 private:
  void draw_image(const Image& image, const UiDrawItem& item);
  // A frame of `width` pixels just inside `rect`.
  void draw_frame(const Rect& rect, float width, Color colour);
  void draw_raw_image(const RawImage& image, const UiDrawItem& item);
  void draw_text(const Text& text, const UiDrawItem& item);
  void draw_command(const OverlayCommand& command);

  UiPass& pass_;
  TextRenderer& text_;
  PictureLibrary& pictures_;
};

// How a text anchor splits into the two alignments of a text box.
HAlign horizontal_of(TextAnchor anchor);
VAlign vertical_of(TextAnchor anchor);

}  // namespace hs::desktop
