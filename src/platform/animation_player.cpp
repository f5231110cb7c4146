// Playing states of clips on one object: time, wrapping, fades and the blended pose.
#include <algorithm>
#include <cmath>

#include "platform/animation.h"

namespace hs {

// AnimationState ---------------------------------------------------------------------------
AnimationState::AnimationState(std::string name, AnimationClipRef clip)
    : name_(std::move(name)), clip_(std::move(clip)) {
  // The clip's wrap mode is only the starting value; the state has its own copy, which the player
  // reads from here on.
  if (clip_) wrap = clip_->wrap;
}

float AnimationState::normalized_time() const {
  const float len = length();
  // Without a length there is nothing to divide by: the state counts as complete once time has
  // passed or it is not playing.
  if (len <= 0) return time_ > 0 || !playing_ ? 1.0f : 0.0f;
  return time_ / len;
}

float AnimationState::sample_time() const {
  const float len = length();
  if (len <= 0) return 0.0f;
  // advance() lets a loop's time grow past the length, so it is folded here: time 5 in a clip of
  // length 2 samples at 1.
  if (wrap == WrapMode::loop) return std::fmod(time_, len);
  return std::min(time_, len);
}

// ClipPlayer --------------------------------------------------------------------------------
AnimationState* ClipPlayer::find(std::string_view name) {
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

const AnimationState* ClipPlayer::find(std::string_view name) const {
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

AnimationState& ClipPlayer::add(std::string name, AnimationClipRef clip) {
  // States are held by pointer, so references handed out stay valid when the vector grows. Names
  // are not checked for duplicates; find() returns the one added first.
  states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(clip)));
  return *states_.back();
}

// A state that finished (or never ran) starts from the beginning; one that plays goes on.
void ClipPlayer::start(AnimationState& s) {
  if (!s.playing_ && s.wrap != WrapMode::loop && s.time_ >= s.length()) s.time_ = 0.0f;
  s.playing_ = true;
}

// Cuts hard: the other states drop to weight 0 at once, and this one is at full weight without a
// fade.
void ClipPlayer::play(AnimationState& s) {
  for (auto& other : states_)
    if (other.get() != &s) stop(*other);
  start(s);
  s.weight_ = s.weight_goal_ = 1.0f;
  s.fade_rate_ = 0.0f;
}

void ClipPlayer::cross_fade(AnimationState& s, float fade) {
  // Zero, negative and NaN fades become a plain play(), which keeps 1 / fade below finite for
  // ordinary durations.
  if (!(fade > 0.0f)) return play(s);
  for (auto& other : states_) {
    if (other.get() == &s || !other->playing_) continue;
    // The old states keep playing while they fade; advance() stops each one when its weight
    // reaches 0.
    other->weight_goal_ = 0.0f;
    other->fade_rate_ = 1.0f / fade;
  }
  // Only a state that was not playing enters from 0. One caught in the middle of fading out climbs
  // from its present weight, so the pose does not jump.
  if (!s.playing_) s.weight_ = 0.0f;
  start(s);
  s.weight_goal_ = 1.0f;
  s.fade_rate_ = 1.0f / fade;
}

void ClipPlayer::stop(AnimationState& s) {
  s.playing_ = false;
  s.time_ = 0.0f;
  s.weight_ = s.weight_goal_ = 0.0f;
}

void ClipPlayer::stop_all() {
  for (auto& s : states_) stop(*s);
}

bool ClipPlayer::any_playing() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->playing_; });
}

void ClipPlayer::advance(float dt) {
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    if (!s.playing_) continue;
    s.time_ += dt * s.speed;
    const float len = s.length();
    // Only the playing flag is cleared at the end. The weight stays, because apply() selects by
    // weight and must still write the final pose.
    if (s.wrap == WrapMode::once && (s.time_ >= len || s.time_ < 0.0f)) {
      // Ends on its last pose: that pose is written once more, then the state rests.
      s.time_ = s.time_ < 0.0f ? 0.0f : len;
      s.playing_ = false;
    } else if (s.wrap == WrapMode::clamp) {
      // A clamped state holds its end pose and keeps playing until it is stopped or faded out.
      s.time_ = std::clamp(s.time_, 0.0f, len);
    } else if (s.time_ < 0.0f) {
      // fmod keeps the sign, so -0.5 in a clip of length 2 becomes -0.5 + 2 = 1.5.
      s.time_ = std::fmod(s.time_, len) + len;  // a loop played backwards
    }
    if (s.fade_rate_ <= 0.0f) {
      s.weight_ = s.weight_goal_;
    } else {
      // Fades follow dt but not the state's speed, and the absolute value lets them progress when
      // dt is negative too.
      s.weight_ = move_towards(s.weight_, s.weight_goal_, s.fade_rate_ * std::fabs(dt));
    }
    // The goal is tested as well, or a state just starting to fade in at weight 0 would be
    // stopped.
    if (s.weight_goal_ <= 0.0f && s.weight_ <= 0.0f) stop(s);  // faded out
  }
}

Transform* ClipPlayer::part(SceneObject& root, const std::string& path) {
  if (path.empty()) return &root.transform();
  Ref<SceneObject>& cached = parts_[path];
  SceneObject* o = cached.get();
  // A cached part is looked up again when its object is gone or has left the root's hierarchy. A
  // path that was not found stays empty and is searched on the next call.
  if (!o || !o->transform().is_child_of(root.transform())) {
    Transform* found = root.transform().find(path);
    cached = found ? Ref<SceneObject>(found->object()) : Ref<SceneObject>();
    return found;
  }
  return &o->transform();
}

void ClipPlayer::apply(SceneObject& root) {
  struct Blend {
    Transform* part = nullptr;
    // Position and rotation have separate weights because a track may drive only one of them.
    float pos_weight = 0, rot_weight = 0;
    Vec3 position;
    Quat rotation;
  };
  std::vector<Blend> blends;
  std::vector<std::pair<const std::string*, std::pair<float, float>>> curves;  // sum, weight
  for (auto& sp : states_) {
    const AnimationState& s = *sp;
    if (s.weight_ <= 0.0f || !s.clip_) continue;
    const float t = s.sample_time();
    for (const PartTrack& track : s.clip_->parts) {
      Transform* tr = part(root, track.part);
      if (!tr || track.keys.empty()) continue;
      auto it = std::find_if(blends.begin(), blends.end(), [&](auto& b) { return b.part == tr; });
      if (it == blends.end()) {
        blends.emplace_back();
        blends.back().part = tr;
        // Taken after the emplace_back, which may move the vector's storage and invalidate the old
        // iterator.
        it = blends.end() - 1;
      }
      const PartKey k = track.sample(t);
      if (track.moves) {
        it->position += k.position * s.weight_;
        it->pos_weight += s.weight_;
      }
      if (track.turns) {
        // Running blend: each state pulls the sum toward its pose by its share so far.
        const float total = it->rot_weight + s.weight_;
        // The first state's rotation is taken whole. For weights 0.5, 0.25 and 0.25 the later
        // shares are 1/3 and 1/4. With three or more states the result can depend on their order.
        it->rotation = it->rot_weight <= 0 ? k.rotation
                                           : slerp(it->rotation, k.rotation, s.weight_ / total);
        it->rot_weight = total;
      }
    }
    for (const FloatCurve& c : s.clip_->curves) {
      auto it = std::find_if(curves.begin(), curves.end(), [&](auto& e) { return *e.first == c.name; });
      if (it == curves.end()) {
        curves.emplace_back(&c.name, std::pair<float, float>{0.0f, 0.0f});
        it = curves.end() - 1;
      }
      it->second.first += c.sample(t) * s.weight_;
      it->second.second += s.weight_;
    }
  }
  for (const Blend& b : blends) {
    // Dividing by the summed weight normalizes the blend: x = 0 at 0.75 and x = 4 at 0.25 give 1,
    // and a lone state at weight 0.4 still gives its full position.
    if (b.pos_weight > 0) b.part->set_local_position(b.position / b.pos_weight);
    if (b.rot_weight > 0) b.part->set_local_rotation(b.rotation);
  }
  // Curves no state contributed to in this pass keep their earlier value, which curve() goes on
  // returning.
  for (auto& [name, acc] : curves) curve_values_[*name] = acc.first / acc.second;
  // A state that ended this step has written its last pose; it no longer contributes.
  for (auto& sp : states_)
    if (!sp->playing_) sp->weight_ = sp->weight_goal_ = 0.0f;
}

float ClipPlayer::curve(std::string_view name, float fallback) const {
  for (auto& [n, v] : curve_values_)
    if (n == name) return v;
  return fallback;
}

}  // namespace hs
