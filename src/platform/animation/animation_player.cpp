// Playing states of clips on one object: time, wrapping, fades and the blended pose.
#include <algorithm>
#include <cmath>

#include "platform/animation/animation.h"

namespace hs {

// AnimationState ---------------------------------------------------------------------------
AnimationState::AnimationState(std::string name, AnimationClipRef clip)
    : name_(std::move(name)), clip_(std::move(clip)) {
  // The wrap mode is copied so that one state can change it without touching the shared clip.
  if (clip_) wrap = clip_->wrap;
}

float AnimationState::normalized_time() const {
  const float len = length();
  // With no length to divide by, a state counts as complete once it has advanced or is not
  // playing.
  if (len <= 0) return time_ > 0 || !playing_ ? 1.0f : 0.0f;
  return time_ / len;
}

float AnimationState::sample_time() const {
  const float len = length();
  if (len <= 0) return 0.0f;
  // A looping time of 4.5 in a clip of 2 seconds samples at 0.5. The other modes stay on the end
  // pose at full length instead of wrapping to the start.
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
  // States are allocated one by one so that references handed out stay valid when the vector
  // grows. Names are not checked here; Animation and Animator do that first.
  states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(clip)));
  return *states_.back();
}

// A state that finished (or never ran) starts from the beginning; one that plays goes on.
void ClipPlayer::start(AnimationState& s) {
  // A stopped state whose time was set to 0.4 of 1 second starts there, while one that ended at 1
  // rewinds. Loops keep their time, since sampling wraps it.
  if (!s.playing_ && s.wrap != WrapMode::loop && s.time_ >= s.length()) s.time_ = 0.0f;
  s.playing_ = true;
}

void ClipPlayer::play(AnimationState& s) {
  for (auto& other : states_)
    if (other.get() != &s) stop(*other);
  start(s);
  s.weight_ = s.weight_goal_ = 1.0f;
  s.fade_rate_ = 0.0f;
}

void ClipPlayer::cross_fade(AnimationState& s, float fade) {
  // Written as a negation so that NaN also becomes an immediate play.
  if (!(fade > 0.0f)) return play(s);
  for (auto& other : states_) {
    if (other.get() == &s || !other->playing_) continue;
    other->weight_goal_ = 0.0f;
    // The rate is for a full change of weight: a 0.5 second fade gives 2 per second, so a state
    // already down to 0.4 is gone after 0.2 seconds.
    other->fade_rate_ = 1.0f / fade;
  }
  // A state that is still playing, perhaps half faded out, keeps its weight and rises from there
  // without a jump.
  if (!s.playing_) s.weight_ = 0.0f;
  start(s);
  s.weight_goal_ = 1.0f;
  s.fade_rate_ = 1.0f / fade;
}

void ClipPlayer::stop(AnimationState& s) {
  s.playing_ = false;
  s.time_ = 0.0f;
  // With no weight the state is left out of apply(), so its parts stay where they were last
  // written.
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
    if (s.wrap == WrapMode::once && (s.time_ >= len || s.time_ < 0.0f)) {
      // Ends on its last pose: that pose is written once more, then the state rests.
      s.time_ = s.time_ < 0.0f ? 0.0f : len;
      // The weight is left alone so that the following apply() still writes the end pose, then
      // clears it.
      s.playing_ = false;
    } else if (s.wrap == WrapMode::clamp) {
      s.time_ = std::clamp(s.time_, 0.0f, len);
    } else if (s.time_ < 0.0f) {
      // fmod keeps the sign, so -0.25 in a clip of 1 second becomes 0.75.
      s.time_ = std::fmod(s.time_, len) + len;  // a loop played backwards
    }
    if (s.fade_rate_ <= 0.0f) {
      s.weight_ = s.weight_goal_;
    } else {
      // Fades follow the frame time, not the state's speed, so a slowed clip still fades in the
      // time asked for.
      s.weight_ = move_towards(s.weight_, s.weight_goal_, s.fade_rate_ * std::fabs(dt));
    }
    if (s.weight_goal_ <= 0.0f && s.weight_ <= 0.0f) stop(s);  // faded out
  }
}

Transform* ClipPlayer::part(SceneObject& root, const std::string& path) {
  if (path.empty()) return &root.transform();
  Ref<SceneObject>& cached = parts_[path];
  SceneObject* o = cached.get();
  // A cached part is looked up again if it is gone or no longer under this root. A failed search
  // stores an empty reference, so a part added later is found.
  if (!o || !o->transform().is_child_of(root.transform())) {
    Transform* found = root.transform().find(path);
    cached = found ? Ref<SceneObject>(found->object()) : Ref<SceneObject>();
    return found;
  }
  return &o->transform();
}

// Adds one state's pose and curve values, weighted, to the frame's blend.
void ClipPlayer::blend_state(SceneObject& root, const AnimationState& s) {
  const float t = s.sample_time();
  const float w = s.weight_;
  for (const PartTrack& track : s.clip_->parts) {
    Transform* tr = part(root, track.part);
    if (!tr || track.keys.empty()) continue;
    auto it = std::find_if(blends_.begin(), blends_.end(), [&](auto& b) { return b.part == tr; });
    if (it == blends_.end()) {
      blends_.emplace_back();
      blends_.back().part = tr;
      it = blends_.end() - 1;
    }
    const PartKey k = track.sample(t);
    if (track.moves) {
      // Positions are summed here and divided by the total weight in apply(). States at x = 0 and
      // x = 4 with weights 0.25 and 0.75 sum to 3, over a weight of 1.
      it->position += k.position * w;
      it->pos_weight += w;
    }
    if (track.turns) {
      // Running blend: each state pulls the sum toward its pose by its share so far.
      const float total = it->rot_weight + w;
      // The first state sets the rotation whole. If its weight is 0.25 and the next has 0.75, the
      // result turns 0.75 of the way to the second.
      it->rotation = it->rot_weight <= 0 ? k.rotation : slerp(it->rotation, k.rotation, w / total);
      it->rot_weight = total;
    }
  }
  for (const FloatCurve& c : s.clip_->curves) {
    auto it = std::find_if(curve_sums_.begin(), curve_sums_.end(),
                           [&](auto& e) { return *e.name == c.name; });
    if (it == curve_sums_.end()) {
      // The name is borrowed from the clip, which its state keeps alive while apply() uses it.
      curve_sums_.push_back({&c.name, 0.0f, 0.0f});
      it = curve_sums_.end() - 1;
    }
    it->sum += c.sample(t) * w;
    it->weight += w;
  }
}

void ClipPlayer::apply(SceneObject& root) {
  blends_.clear();
  curve_sums_.clear();
  for (auto& sp : states_)
    if (sp->weight_ > 0.0f && sp->clip_) blend_state(root, *sp);
  for (const Blend& b : blends_) {
    // Dividing by the weight means a lone state at 0.3 still writes its full pose, not a faint
    // one.
    if (b.pos_weight > 0) b.part->set_local_position(b.position / b.pos_weight);
    if (b.rot_weight > 0) b.part->set_local_rotation(b.rotation);
  }
  // The divisor is above 0 because states without weight were skipped.
  for (const CurveSum& c : curve_sums_) curve_values_[*c.name] = c.sum / c.weight;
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
