// The Animation and Animator components and the system that advances them.
#include "platform/animation/animation.h"

#include <algorithm>

#include "platform/core/log.h"

namespace hs {

// Animation --------------------------------------------------------------------------------
AnimationState& Animation::add_clip(AnimationClipRef clip, std::string name) {
  // An unnamed clip takes its own name before the search, so duplicates are detected under the
  // name that will be stored.
  if (name.empty() && clip) name = clip->name;
  if (AnimationState* existing = player_.find(name)) {
    log_warning("animation on '" + object().name() + "' already has a clip '" + name + "'");
    // A duplicate name keeps the first clip: the new one is dropped, and settings the caller makes
    // on the result change the existing state.
    return *existing;
  }
  // This has to precede the return, which moves `name` away.
  if (default_clip_.empty()) default_clip_ = name;
  return player_.add(std::move(name), std::move(clip));
}

// Finds a state or logs a warning in which `action` is the verb. Callers test for null before they
// change anything, so an unknown name leaves the queue and the playing clips as they were.
AnimationState* Animation::lookup(std::string_view name, const char* action) {
  AnimationState* s = player_.find(name);
  if (!s)
    log_warning("cannot " + std::string(action) + " animation '" + std::string(name) + "' on '" +
                object().name() + "': no such clip");
  return s;
}

bool Animation::set_clip(std::string_view name) {
  if (!lookup(name, "select")) return false;
  default_clip_ = std::string(name);
  return true;
}

bool Animation::play() {
  if (default_clip_.empty()) return false;
  return play(default_clip_);
}

bool Animation::play(std::string_view name) {
  AnimationState* s = lookup(name, "play");
  if (!s) return false;
  // A direct play or cross-fade replaces whatever was waiting, so clips queued earlier do not
  // start after this one.
  queued_.clear();
  player_.play(*s);
  current_ = s->name();
  return true;
}

bool Animation::cross_fade(std::string_view name, float fade_seconds) {
  AnimationState* s = lookup(name, "cross-fade to");
  if (!s) return false;
  queued_.clear();
  player_.cross_fade(*s, fade_seconds);
  current_ = s->name();
  return true;
}

bool Animation::queue(std::string_view name) {
  if (!lookup(name, "queue")) return false;
  if (!player_.any_playing()) return play(name);
  queued_.emplace_back(name);
  return true;
}

void Animation::stop() {
  // Without this, the next step would find nothing playing and start the first queued clip.
  queued_.clear();
  player_.stop_all();
}

void Animation::stop(std::string_view name) {
  // Stopping one clip keeps the queue. If no other clip plays, the next step starts the first one
  // waiting.
  if (AnimationState* s = player_.find(name)) player_.stop(*s);
}

bool Animation::is_playing(std::string_view name) const {
  const AnimationState* s = player_.find(name);
  return s && s->playing();
}

void Animation::step(float dt) {
  player_.advance(dt);
  // The pose is written before the queue is looked at, because play() stops the finished clip and
  // clears its weight, which would lose its last pose.
  player_.apply(object());
  if (!queued_.empty() && !player_.any_playing()) {
    // play() clears `queued_`, so the name is moved out first and the remaining names are set
    // aside. With B and C waiting when A ends, B starts and the queue is C again. Looping and
    // clamped clips keep playing, so names behind them wait until those are stopped or fade out.
    std::string next = std::move(queued_.front());
    queued_.erase(queued_.begin());
    auto rest = std::move(queued_);
    play(next);
    queued_ = std::move(rest);
  }
}

void Animation::on_enable() {
  // Needed at each enable, since the system drops a component from its list once it is found
  // disabled.
  install_animation(engine()).add(*this);
  // The first start plays the default clip; scene code adds clips after creating the
  // component, so at the first enable there may be none yet.
  if (started() && play_automatically) play();
}

void Animation::on_start() {
  // A clip that scene code has already started is left running.
  if (play_automatically && !player_.any_playing()) play();
}

// Animator ---------------------------------------------------------------------------------
AnimationState& Animator::add_state(std::string name, AnimationClipRef clip) {
  // As with clips, the first state under a name wins and the new clip is ignored.
  if (AnimationState* existing = player_.find(name)) return *existing;
  if (default_state_.empty()) default_state_ = name;
  return player_.add(std::move(name), std::move(clip));
}

void Animator::add_transition(std::string from, std::string to, std::vector<AnimatorCondition> when,
                              float fade_seconds) {
  transitions_.push_back({std::move(from), std::move(to), std::move(when), fade_seconds});
}

void Animator::add_trigger_state(std::string trigger, std::string to, float fade_seconds) {
  // An empty `from` matches any state. The threshold of 0 is a filler, as holds() does not read it
  // for triggers.
  add_transition({}, std::move(to), {{AnimatorCondition::trigger, std::move(trigger), 0.0f}},
                 fade_seconds);
}

void Animator::set_trigger(std::string_view name) {
  // Each name is held at most once, so setting a trigger twice before it is consumed fires one
  // transition, not two.
  if (!is_trigger_set(name)) triggers_.emplace_back(name);
}

void Animator::reset_trigger(std::string_view name) {
  std::erase_if(triggers_, [&](const std::string& t) { return t == name; });
}

bool Animator::is_trigger_set(std::string_view name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::consume_trigger(std::string_view name) {
  const bool was = is_trigger_set(name);
  reset_trigger(name);
  return was;
}

void Animator::set_float(std::string_view name, float value) {
  floats_[std::string(name)] = value;
}

float Animator::get_float(std::string_view name) const {
  auto it = floats_.find(std::string(name));
  // A float that was never set reads as 0, so a condition "less than 0.5" on it holds from the
  // start.
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::set_bool(std::string_view name, bool value) {
  bools_[std::string(name)] = value;
}

bool Animator::get_bool(std::string_view name) const {
  auto it = bools_.find(std::string(name));
  // An unset bool reads as false, which satisfies an is_false condition.
  return it != bools_.end() && it->second;
}

float Animator::normalized_time() const {
  const AnimationState* s = player_.find(state_);
  return s ? s->normalized_time() : 0.0f;
}

bool Animator::play(std::string_view state, float fade_seconds) {
  AnimationState* s = player_.find(state);
  if (!s) {
    log_warning("animator on '" + object().name() + "' has no state '" + std::string(state) + "'");
    return false;
  }
  // The player rewinds just those states that have finished, so a state still playing would
  // otherwise carry on from its current time.
  s->set_time(0.0f);  // entering a state always starts it over
  if (fade_seconds > 0.0f) {
    player_.cross_fade(*s, fade_seconds);
  } else {
    player_.play(*s);
  }
  state_ = s->name();
  return true;
}

bool Animator::holds(const AnimatorCondition& c) const {
  switch (c.kind) {
    case AnimatorCondition::trigger:
      return is_trigger_set(c.parameter);
    case AnimatorCondition::is_true:
      return get_bool(c.parameter);
    case AnimatorCondition::is_false:
      return !get_bool(c.parameter);
    case AnimatorCondition::greater:
      // Both comparisons are strict: a value of 0.5 against a threshold of 0.5 is neither greater
      // nor less.
      return get_float(c.parameter) > c.threshold;
    case AnimatorCondition::less:
      return get_float(c.parameter) < c.threshold;
  }
  return false;
}

// One transition per step at most, the first that holds in the order they were added.
void Animator::run_transitions() {
  for (const Transition& t : transitions_) {
    if (!t.from.empty() && t.from != state_) continue;
    // An empty condition list counts as holding, so such a transition fires on the first step in
    // which its `from` matches and no earlier one fires.
    if (!std::all_of(t.when.begin(), t.when.end(), [&](auto& c) { return holds(c); })) continue;
    // Triggers are consumed once the whole transition holds. One that fails on another condition
    // leaves its triggers set for later steps.
    for (const AnimatorCondition& c : t.when)
      if (c.kind == AnimatorCondition::trigger) reset_trigger(c.parameter);
    const Transition chosen = t;  // play() may log; keep our own copy of the names
    play(chosen.to, chosen.fade);
    return;
  }
}

void Animator::step(float dt) {
  // The default state is entered before transitions are tested, so a transition can leave it
  // within the same step. The state chosen here is also advanced by this step's `dt` before its
  // first pose is written.
  if (state_.empty() && !default_state_.empty()) play(default_state_);
  run_transitions();
  player_.advance(dt);
  player_.apply(object());
}

void Animator::on_enable() {
  install_animation(engine()).add(*this);
  // Playback is reset, but parameters and triggers are kept, so a trigger set before enabling can
  // still fire on the first step.
  player_.stop_all();
  state_.clear();  // the next step enters the default state from its beginning
}

// AnimationSystem --------------------------------------------------------------------------
namespace {
template <class T>
void list_once(std::vector<Ref<T>>& list, T& c) {
  for (auto& r : list)
    if (r.handle() == c.handle()) return;
  list.push_back(Ref<T>(c));
}

template <class T>
void step_all(std::vector<Ref<T>>& list, float dt) {
  for (auto& r : list) {
    T* c = r.get();
    if (!c || !c->is_active_and_enabled()) {
      // Entries are emptied here and erased after the loop, so nothing is removed from the list
      // while it is being walked.
      r.reset();
      continue;
    }
    c->step(dt);
  }
  std::erase_if(list, [](const Ref<T>& r) { return r.handle() == Handle{}; });
}
}  // namespace

void AnimationSystem::add(Animation& a) {
  list_once(animations_, a);
}
void AnimationSystem::add(Animator& a) {
  list_once(animators_, a);
}

void AnimationSystem::on_after_frame(Engine& engine) {
  const float dt = engine.time().delta;
  // Animations run before Animators, so on a part that both write, the Animator's pose is the one
  // that remains.
  step_all(animations_, dt);
  step_all(animators_, dt);
}

AnimationSystem& install_animation(Engine& engine) {
  // Returning the installed system keeps all components in the same lists.
  if (auto* s = engine.system<AnimationSystem>()) return *s;
  return engine.add_system(std::make_unique<AnimationSystem>());
}

}  // namespace hs
