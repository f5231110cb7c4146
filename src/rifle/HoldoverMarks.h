#pragma once
// Holdover marks on the scope: one short line below the centre for each hundred metres out
// to 400 m, as far below as the round in hand falls at that range, so the hunter holds the
// mark for the animal's distance on it.
#include <array>
#include <vector>

#include "kits/action_camera.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

class HoldoverMarks : public hs::Component {
 public:
  static constexpr std::array<float, 4> kRanges{100, 200, 300, 400};
  // Each mark's range label is its child of this name.
  static constexpr const char* kLabelName = "Range";

  // One mark per range, in the order of kRanges, placed on the scope overlay.
  std::vector<hs::Ref<hs::UIRect>> marks;

  // How far below the centre (canvas units) a mark for a drop of `drop_angle` radians sits
  // in a view `fov_degrees` high on a canvas `canvas_height` units high.
  static float MarkOffset(float drop_angle, float fov_degrees, float canvas_height);
  // Drop angle (radians below the line of sight) at each range of kRanges.
  static std::array<float, 4> DropAngles(const hs::Ballistics& b);

  // Marks closer than this (canvas units) to the centre or to the mark shown above them are
  // left out: at that zoom the round falls less than the crosshair's own width there, so the
  // hold is the centre or the mark above, and a heap of lines would only hide the animal.
  static constexpr float kMinMarkGap = 5.0f;
  // A range's label needs this much room below the label above it (or the centre's line).
  static constexpr float kLabelHeight = 14.0f;
  struct Shown {
    bool mark = false, label = false;
  };
  // Which marks and labels to show for marks `offsets` below the centre (growing).
  static std::array<Shown, 4> Layout(const std::array<float, 4>& offsets);

  // After the rifle has eased the scope's field of view for the frame.
  void on_late_frame() override;

 private:
  hs::Ballistics cached_{};
  bool have_cache_ = false;
  std::array<float, 4> angles_{};
};
