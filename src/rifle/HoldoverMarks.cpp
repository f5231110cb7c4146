/*
 * Places the scope's range marks each frame from the current rifle's ballistics. The drop angles
 * depend only on the round and are cached, while the offsets on the canvas are worked out anew
 * every frame because they change with the field of view. Layout then decides, nearest range
 * first, which marks and labels have room.
 */
#include "rifle/HoldoverMarks.h"

#include <cmath>

#include "rifle/Gun.h"

float HoldoverMarks::MarkOffset(float drop_angle, float fov_degrees, float canvas_height) {
  // Half the canvas height spans tan(fov / 2): at 60 degrees and 720 units, a drop of 0.01 rad
  // lands 0.01 / 0.577 * 360, about 6.2 units down.
  float half = std::tan(fov_degrees * 0.5f * hs::kDeg2Rad);
  if (half <= 0) return 0;
  return std::tan(drop_angle) / half * canvas_height * 0.5f;
}

std::array<float, 4> HoldoverMarks::DropAngles(const hs::Ballistics& b) {
  std::array<float, 4> out{};
  // Drop over range is the small-angle form: a fall of 0.5 at 200 gives 0.0025 rad.
  for (size_t i = 0; i < kRanges.size(); ++i) out[i] = b.at_range(kRanges[i]).drop / kRanges[i];
  return out;
}

std::array<HoldoverMarks::Shown, 4> HoldoverMarks::Layout(const std::array<float, 4>& offsets) {
  std::array<Shown, 4> out{};
  float last_mark = 0, last_label = -kLabelHeight * 0.5f;
  // Offsets 6, 12, 20 and 30 all get marks, but only 12 and 30 get labels: 6 is just 13 below the
  // starting -7, and 20 is just 8 below the label at 12.
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (offsets[i] - last_mark < kMinMarkGap) continue;
    out[i].mark = true;
    last_mark = offsets[i];
    if (offsets[i] - last_label < kLabelHeight) continue;
    out[i].label = true;
    last_label = offsets[i];
  }
  return out;
}

void HoldoverMarks::on_late_frame() {
  Gun* gun = Gun::instance.get().get();
  hs::Camera* cam = gun ? gun->NormalCamera.get() : nullptr;
  if (!cam) return;
  const hs::Ballistics& b = gun->Ballistic;
  // The table takes a few thousand integration steps: only a rifle change redoes it.
  if (!have_cache_ || b.muzzle_velocity != cached_.muzzle_velocity || b.drag != cached_.drag ||
      b.gravity != cached_.gravity || b.zero_range != cached_.zero_range) {
    angles_ = DropAngles(b);
    cached_ = b;
    have_cache_ = true;
  }
  hs::Canvas* canvas = object().get_component_in_parent<hs::Canvas>();
  const float height = canvas ? canvas->size().y : 720.0f;
  std::array<float, 4> offsets{};
  for (size_t i = 0; i < offsets.size(); ++i)
    offsets[i] = MarkOffset(angles_[i], cam->field_of_view, height);
  const std::array<Shown, 4> shown = Layout(offsets);
  for (size_t i = 0; i < marks.size() && i < offsets.size(); ++i) {
    hs::UIRect* mark = marks[i].get();
    if (!mark) continue;
    mark->anchored_position = {0, -offsets[i]};
    mark->object().set_active(shown[i].mark);
    if (hs::Transform* label = mark->transform().find(kLabelName))
      label->object().set_active(shown[i].label);
  }
}
