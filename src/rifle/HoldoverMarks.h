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

  // One mark per range, in the order of kRanges, placed on the scope overlay.
  std::vector<hs::Ref<hs::UIRect>> marks;

  // How far below the centre (canvas units) a mark for a drop of `drop_angle` radians sits
  // in a view `fov_degrees` high on a canvas `canvas_height` units high.
  static float MarkOffset(float drop_angle, float fov_degrees, float canvas_height);
  // Drop angle (radians below the line of sight) at each range of kRanges.
  static std::array<float, 4> DropAngles(const hs::Ballistics& b);

  // After the rifle has eased the scope's field of view for the frame.
  void on_late_frame() override;

 private:
  hs::Ballistics cached_{};
  bool have_cache_ = false;
  std::array<float, 4> angles_{};
};
