#pragma once
// The built-in player's hunting: looks around for an animal it can see, turns the view onto
// its head or body with the mouse, zooms the scope for far shots, fires when the crosshair
// turns green on the zone it wants, waits for the bullet (and bullet time) to end, and
// reloads now and then. It learns how far the view turns per mouse pixel by watching the
// view move, as a person gets a feel for the mouse.
#include <optional>

#include "app/autoplay/senses.h"
#include "kits/action_camera.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hs::autoplay {

class Hunter {
 public:
  // Whether the hunter shoots at all (a test may want a hunter that only watches the clock).
  bool fires = true;
  // A hunter that does not fire may walk up to the animals instead.
  bool approaches = false;

  // Once per frame while the hunt is on screen and no panel is up.
  void act(const Eyes& eyes, Hands& hands, double now);
  // A new mission: forget the target and the feel of the last scope.
  void reset();

 private:
  static int kills_missing(const Eyes& eyes);
  static int rounds_in_sight(const Eyes& eyes);
  bool choose_target(const Eyes& eyes);
  void look_around(Hands& hands);
  void walk_up(const Eyes& eyes, Hands& hands);
  void aim(const Eyes& eyes, Hands& hands, double now);
  void track(Vec3 seen_at, double game_now);
  void learn_gain(Vec2 at);
  bool step_scope(float fov, Vec2 error, Hands& hands, double now);
  bool wants_zoom() const { return distance_ > kZoomDistance; }
  // Where the round in hand is at `range` metres: how far it has fallen and when.
  Ballistics::AtRange holdover(float range);

  static constexpr float kZoomDistance = 45.0f;
  static constexpr float kFarDistance = 150.0f;
  static constexpr float kHeadShotRange = 180.0f;
  static constexpr float kLeadRange = 200.0f;    // farthest a running animal is led
  static constexpr float kTriggerDelay = 0.03f;  // from the press to the bullet's start
  static constexpr float kUnzoomedFov = 60.0f;
  static constexpr int kShotsPerReload = 5;

  Ref<SceneObject> target_;  // the part aimed at
  // The animal last fired at: a hunter stays on a wounded animal until it is down rather
  // than wounding one after another, which all run off out of range.
  Ref<SceneObject> quarry_;
  bool aim_head_ = false;
  float distance_ = 0;
  // Screen pixels the target moves per mouse pixel, per axis (negative: it moves against).
  Vec2 gain_{-36.0f, -36.0f};
  std::optional<Vec2> last_screen_;
  Vec2 last_push_{};
  bool fire_held_ = false;
  bool walking_ = false;
  bool unzooming_ = false;
  bool checking_shot_ = false;
  int rounds_before_ = 0;
  double busy_until_ = 0;  // waiting for the bullet, the bolt or the scope
  int shots_since_reload_ = 0;
  int aim_frames_ = 0;                // frames spent on this target without a shot
  std::optional<Vec3> last_seen_at_;  // where the target was last frame, and when (game time)
  double last_seen_time_ = 0;
  Vec3 velocity_{};
  int zoom_presses_ = 0;
  int wheel_turns_ = 0;
  std::optional<Ballistics::AtRange> holdover_cache_;
  float holdover_velocity_ = 0, holdover_drag_ = 0;
};

}  // namespace hs::autoplay
