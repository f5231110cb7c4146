#include "app/autoplay/hunter.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "rifle/Gun.h"

namespace hs::autoplay {
namespace {

// Layers the eye sees animals on: everything but triggers, the player and effects.
constexpr std::uint32_t kSightLayers = static_cast<std::uint32_t>(-738197525);
constexpr float kSightRange = 900.0f;

bool same_animal(SceneObject& a, SceneObject& b) {
  return &a.transform().root() == &b.transform().root();
}

// The animal's part that a person would aim at: its head, or the body of the same animal.
SceneObject* body_of(SceneObject& head) {
  SceneObject* body = nullptr;
  head.transform().root().object().walk_mut([&](SceneObject& o) {
    if (!body && o.name() == "Body" && o.get_component<Collider>()) body = &o;
  });
  return body;
}

// The part can be seen from the camera: the first thing on the line to it is that animal.
bool in_sight(const Camera& cam, SceneObject& part) {
  const Vec3 from = cam.transform().position();
  const Vec3 to = part.transform().position();
  const float d = distance(from, to);
  if (d < 1.0f || d > kSightRange) return false;
  auto hit =
      physics::raycast(from, (to - from) / d, d + 2.0f, kSightLayers, physics::Triggers::ignore);
  return hit && hit->object && same_animal(*hit->object, part);
}

Camera* player_view() {
  return main_camera();
}

// The rifle in hand's flight, as its card in the shop and the scope's marks show it.
Ballistics rifle_flight() {
  Gun* gun = Gun::instance.get().get();
  return gun ? gun->Ballistic : Ballistics{};
}

}  // namespace

void Hunter::reset() {
  target_ = {};
  quarry_ = {};
  last_screen_.reset();
  gain_ = {-36.0f, -36.0f};
  busy_until_ = 0;
  shots_since_reload_ = 0;
  aim_frames_ = 0;
  fire_held_ = checking_shot_ = false;
  walking_ = false;  // a new scene starts with no key held
}

int Hunter::rounds_in_sight(const Eyes& eyes) {
  return static_cast<int>(eyes.engine().find_all_with_tag("Bullet").size());
}

// The HUD's counter reads "kills/target"; -1 when it cannot be read.
int Hunter::kills_missing(const Eyes& eyes) {
  const std::string counter = eyes.text("HuntedAnimal");
  const size_t slash = counter.find('/');
  if (slash == std::string::npos) return -1;
  std::optional<long> kills = amount_in(counter.substr(0, slash));
  std::optional<long> target = amount_in(counter.substr(slash + 1));
  if (!kills || !target) return -1;
  return static_cast<int>(std::max(0L, *target - *kills));
}

bool Hunter::choose_target(const Eyes& eyes) {
  Camera* cam = player_view();
  if (!cam) return false;
  SceneObject* best = nullptr;
  float best_d = kSightRange;
  bool best_is_quarry = false;
  SceneObject* quarry = quarry_.get();
  for (SceneObject* head : eyes.engine().find_all_with_tag("Head")) {
    if (!in_sight(*cam, *head)) continue;
    const float d = distance(cam->transform().position(), head->transform().position());
    const bool is_quarry = quarry && same_animal(*head, *quarry);
    if (best_is_quarry && !is_quarry) continue;
    if (d < best_d || (is_quarry && !best_is_quarry))
      best = head, best_d = d, best_is_quarry = is_quarry;
  }
  if (!best) return false;
  // A head shot does several times the harm of a body shot: worth it wherever the scope
  // makes the head big enough to hold the crosshair on; far ones get the bigger body.
  aim_head_ = best_d < kHeadShotRange;
  SceneObject* part = aim_head_ ? best : body_of(*best);
  if (!part) part = best, aim_head_ = true;
  target_ = Ref<SceneObject>(part);
  last_seen_at_.reset();
  velocity_ = {};
  distance_ = best_d;
  last_screen_.reset();
  aim_frames_ = 0;
  return true;
}

void Hunter::look_around(Hands& hands) {
  // Scanning is done with the wide view.
  if (Camera* cam = player_view(); cam && cam->field_of_view < kUnzoomedFov - 5 && !unzooming_) {
    hands.zoom();
    unzooming_ = true;  // the view widens over a few frames
    return;
  }
  unzooming_ = false;
  // A slow turn to the right until something shows up.
  hands.move_mouse(1.5f, 0);
  last_screen_.reset();
}

void Hunter::act(const Eyes& eyes, Hands& hands, double now) {
  if (fire_held_) {  // a press lasts one frame
    hands.fire(false);
    fire_held_ = false;
    return;
  }
  // The bullet's ride is worth watching: a click now would skip it.
  if (const Gun* gun = Gun::instance.get().get(); gun && gun->InBulletTime()) return;
  if (checking_shot_) {  // did the rifle fire? A person sees the round leave
    checking_shot_ = false;
    if (rounds_in_sight(eyes) > rounds_before_) {
      ++shots_since_reload_;
      if (SceneObject* t = target_.get())
        quarry_ = Ref<SceneObject>(&t->transform().root().object());
      target_ = {};
      busy_until_ = now + 0.8;  // the bullet flies, the bolt cycles
    } else {
      busy_until_ = now + 0.1;  // still cycling: hold the aim and try again
    }
    return;
  }
  if (!fires) {
    if (approaches) walk_up(eyes, hands);
    return;
  }
  Camera* cam = player_view();
  // Following the bullet, or the bolt is still cycling: wait.
  if (!cam || now < busy_until_ || !fires || kills_missing(eyes) == 0) return;
  if (shots_since_reload_ >= kShotsPerReload) {  // top the rifle up between shots
    shots_since_reload_ = 0;
    hands.key(Key::r, true);
    hands.key(Key::r, false);
    busy_until_ = now + 3.0;
    return;
  }
  if (!target_ || !target_->active_in_hierarchy() || aim_frames_ > 600) {
    target_ = {};
    if (!choose_target(eyes)) return look_around(hands);
    zoom_presses_ = wheel_turns_ = 0;
  }
  aim(eyes, hands, now);
}

// Walks at the nearest animal in sight, turning to keep it ahead.
void Hunter::walk_up(const Eyes& eyes, Hands& hands) {
  Camera* cam = player_view();
  if (!cam) return;
  if (!target_ || !target_->active_in_hierarchy()) {
    target_ = {};
    if (!choose_target(eyes)) {
      if (walking_) hands.key(Key::w, false), walking_ = false;
      return look_around(hands);
    }
  }
  const Vec3 to = target_->transform().position() - cam->transform().position();
  const Vec3 ahead = cam->transform().forward();
  const float side = dot(to, cam->transform().right());
  const float front = dot(to, ahead);
  // Turn a little toward it each frame; a person walks and steers at once.
  const float turn =
      front <= 0 ? 20.0f : std::clamp(side / std::max(front, 1.0f) * 10.0f, -5.0f, 5.0f);
  hands.move_mouse(side >= 0 ? std::fabs(turn) : -std::fabs(turn), 0);
  const bool close = to.length() < 4.0f;
  if (!close && !walking_) hands.key(Key::w, true), walking_ = true;
  if (close && walking_) hands.key(Key::w, false), walking_ = false;
}

Ballistics::AtRange Hunter::holdover(float range) {
  const Ballistics flight = rifle_flight();
  // To the metre: far off the drop changes by a centimetre or more per metre of range.
  const float rounded = std::max(1.0f, std::round(range));
  if (!holdover_cache_ || holdover_velocity_ != flight.muzzle_velocity ||
      holdover_drag_ != flight.drag || holdover_cache_->range != rounded) {
    holdover_cache_ = flight.at_range(rounded);
    holdover_velocity_ = flight.muzzle_velocity;
    holdover_drag_ = flight.drag;
  }
  return *holdover_cache_;
}

void Hunter::track(Vec3 seen_at, double game_now) {
  if (last_seen_at_ && game_now > last_seen_time_ + 1e-6) {
    const Vec3 v = (seen_at - *last_seen_at_) / static_cast<float>(game_now - last_seen_time_);
    velocity_ = velocity_ * 0.7f + v * 0.3f;
  }
  last_seen_at_ = seen_at;
  last_seen_time_ = game_now;
}

// How far the view moved for the last push tells the feel of the mouse (and of the scope).
void Hunter::learn_gain(Vec2 at) {
  if (!last_screen_) return;
  for (int axis = 0; axis < 2; ++axis) {
    const float pushed = axis == 0 ? last_push_.x : last_push_.y;
    const float moved = axis == 0 ? at.x - last_screen_->x : at.y - last_screen_->y;
    float& g = axis == 0 ? gain_.x : gain_.y;
    if (std::fabs(pushed) <= 0.05f) continue;
    const float seen = moved / pushed;
    if (seen < -0.5f && seen > -5000.0f) g = 0.5f * g + 0.5f * seen;
  }
}

// The view narrows when the scope is up: that is how the player knows it is zoomed. Returns
// whether the scope took this frame's hand.
bool Hunter::step_scope(float fov, Vec2 error, Hands& hands, double now) {
  if (wants_zoom() && fov > kUnzoomedFov - 5 && zoom_presses_ < 2 && std::fabs(error.x) < 200 &&
      std::fabs(error.y) < 200) {
    hands.zoom();
    ++zoom_presses_;
    busy_until_ = now + 0.15;  // the scope eases in
    return true;
  }
  if ((distance_ > kFarDistance || aim_head_) && fov < kUnzoomedFov - 5 && fov > 20 &&
      wheel_turns_ < 3) {
    hands.wheel(1);
    ++wheel_turns_;
    busy_until_ = now + 0.05;
    return true;
  }
  return false;
}

void Hunter::aim(const Eyes& eyes, Hands& hands, double now) {
  Camera& cam = *player_view();
  SceneObject& part = *target_;
  ++aim_frames_;
  // A running animal is led: the bullet needs a moment to get there.
  const Vec3 seen_at = part.transform().position();
  track(seen_at, eyes.engine().time().time);
  // A far animal is held over: the crosshair goes as far above it as the round falls on the
  // way, the way a hunter holds the scope's mark for that range on it.
  const float range = distance(cam.transform().position(), seen_at);
  const Ballistics::AtRange path = holdover(range);
  const float flight = path.time + kTriggerDelay;
  const Vec3 lead = velocity_ * flight;
  // And held into the wind the HUD shows, by as far as it carries the round on the way.
  const Vec3 right = cam.transform().right();
  const float crosswind = dot(rifle_flight().wind, right);
  const float drift = std::fabs(crosswind) > 0.01f
                          ? rifle_flight().at_range_in_crosswind(range, crosswind).drift
                          : 0;
  const Vec3 aim_point = seen_at + lead + Vec3{0, path.drop, 0} - right * drift;
  const Vec3 to = aim_point - cam.transform().position();
  const Vec3 screen = cam.world_to_screen_point(aim_point);
  const auto width = static_cast<float>(cam.pixel_width());
  const auto height = static_cast<float>(cam.pixel_height());
  const Vec2 centre{width * 0.5f, height * 0.5f};
  if (screen.z <= 0.5f) {  // behind: turn the short way round
    hands.move_mouse(dot(to, cam.transform().right()) >= 0 ? 20.0f : -20.0f, 0);
    last_screen_.reset();
    return;
  }
  const Vec2 at{screen.x, screen.y};
  learn_gain(at);
  const Vec2 error = at - centre;
  const float fov = cam.field_of_view;
  if (step_scope(fov, error, hands, now)) {
    last_screen_.reset();
    return;
  }
  const float pixels_per_metre =
      height / (2.0f * std::tan(fov * 0.5f * kDeg2Rad) * std::max(distance_, 1.0f));
  const float size = (aim_head_ ? 0.35f : 0.9f) * pixels_per_metre;
  const float tolerance = std::max(2.0f, 0.3f * size);
  // Standing still, the crosshair turns green on the zone; leading a runner it cannot. A
  // runner far off is not worth a guess: the round takes so long to get there that the
  // animal has turned by then, so the hunter waits for it to stand.
  const bool leading = lead.length() > (aim_head_ ? 0.1f : 0.25f) && distance_ <= kLeadRange;
  // The last animal is worth a green crosshair: only such a shot is followed in bullet time.
  const bool on_zone = (leading && kills_missing(eyes) != 1) ||
                       eyes.text("BodyDetectiontext") == (aim_head_ ? "HEAD" : "BODY");
  if (std::fabs(error.x) <= tolerance && std::fabs(error.y) <= tolerance && on_zone) {
    rounds_before_ = rounds_in_sight(eyes);
    hands.fire(true);
    fire_held_ = true;
    checking_shot_ = true;
    return;
  }
  Vec2 push{-error.x / gain_.x * 0.6f, -error.y / gain_.y * 0.6f};
  const float cap = 25.0f;
  push.x = std::clamp(push.x, -cap, cap);
  push.y = std::clamp(push.y, -cap, cap);
  hands.move_mouse(push.x, push.y);
  last_push_ = push;
  last_screen_ = at;
}

}  // namespace hs::autoplay
