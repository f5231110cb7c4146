#pragma once
// The aim ray on the player's aiming camera: colours the crosshair green on a hit zone and
// red on anything else, and shows the distance and whether the head or the body is aimed at.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Layers.h"
#include "kits/action_camera.h"
#include "platform/ui/ui.h"

class camRAy : public hs::CameraPreset {
 public:
  // Every layer but 2, 4, 26, 27 and 29: triggers, the player and effects stay out of aim.
  static constexpr std::int32_t ignoreWalkThru = static_cast<std::int32_t>(game_layers::kAimLayers);
  static constexpr float kRange = 2000.0f;

  hs::Ref<hs::Image> simpleAim;
  hs::Ref<hs::Text> showDistance;
  hs::Ref<hs::Text> BodyDetectiontext;
  // The flight of the rifle in hand: a round that falls is aimed along the arc it will fly,
  // so green means the shot as it leaves meets a hit zone.
  hs::Ballistics arc;

  // The read-out of a distance in whole metres: "313M".
  static std::string DistanceText(float distance);

  void on_frame() override;

 private:
  void OnTarget(const hs::RaycastHit& hit);
  void OffTarget();
  std::optional<hs::RaycastHit> FirstOnArc() const;
};
