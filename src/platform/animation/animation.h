#pragma once
// Animation: clips of keyframed part poses, played by name on an Animation component, and an
// Animator with parameters (triggers, floats, bools) driving a small state machine.
//
// Sections: AnimationClip · AnimationState · Animation · Animator · AnimationSystem
//
// Clips move named child parts of the animated object ("LegFL", "Bolt", "Body/Head"):
// every part track is a list of local position/rotation keys, interpolated linearly, so
// an animal's legs swing, a rifle's bolt slides, and a dead body can copy the pose part by
// part from the transforms. Float curves ("alpha") carry values that are not transforms;
// their owners read them after the frame's animation step.
//
// Time advances with the scaled frame time right after all on_frame hooks, so a time scale
// of 0 freezes every pose. Only active, enabled components animate.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"

namespace hs {

// ---------------------------------------------------------------------------------------
// once: plays to the end and stops there (normalised time stays 1 until played again);
// loop: starts over; clamp: holds the last pose and keeps playing.
enum class WrapMode { once, loop, clamp };

struct PartKey {
  float time = 0.0f;  // seconds into the clip
  Vec3 position;
  Quat rotation;
};

struct PartTrack {
  std::string part;           // child path from the animated object, "" for the object itself
  bool moves = true;          // position keys apply
  bool turns = true;          // rotation keys apply
  std::vector<PartKey> keys;  // sorted by time
  // Adds a key; keys must come in time order.
  PartTrack& key(float time, Vec3 position, Quat rotation = {});
  PartKey sample(float t) const;
};

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
};

struct FloatCurve {
  std::string name;
  std::vector<CurveKey> keys;  // sorted by time
  FloatCurve& key(float time, float value);
  float sample(float t) const;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  WrapMode wrap = WrapMode::once;
  std::vector<PartTrack> parts;
  std::vector<FloatCurve> curves;

  // Builders for scene code: clip.track("Bolt").key(0, {0,0,0}).key(0.2f, {0,0,-0.1f}).
  // Asking for a track or curve that exists returns it.
  PartTrack& track(std::string part);
  FloatCurve& curve(std::string curve_name);
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// ---------------------------------------------------------------------------------------
// A clip as one Animation or Animator plays it: its own speed, time, wrap mode and weight.
class AnimationState {
 public:
  AnimationState(std::string name, AnimationClipRef clip);

  const std::string& name() const { return name_; }
  const AnimationClipRef& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length : 0.0f; }

  float speed = 1.0f;
  WrapMode wrap = WrapMode::once;

  float time() const { return time_; }
  void set_time(float seconds) { time_ = seconds < 0 ? 0 : seconds; }
  // Time over length. A looping clip keeps counting: 2.25 is a quarter into the third pass.
  float normalized_time() const;
  void set_normalized_time(float t) { set_time(t * length()); }
  bool playing() const { return playing_; }
  float weight() const { return weight_; }

 private:
  friend class ClipPlayer;
  // Seconds into the clip that the pose is sampled at, after wrapping.
  float sample_time() const;
  std::string name_;
  AnimationClipRef clip_;
  float time_ = 0.0f;
  float weight_ = 0.0f;
  float weight_goal_ = 0.0f;
  float fade_rate_ = 0.0f;  // weight per second toward the goal; 0 = at once
  bool playing_ = false;
};

// Plays a set of states on one object: time, fades, and writing the blended pose. The
// working part of Animation and Animator; game code uses those.
class ClipPlayer {
 public:
  AnimationState* find(std::string_view name);
  const AnimationState* find(std::string_view name) const;
  AnimationState& add(std::string name, AnimationClipRef clip);
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  void play(AnimationState& s);                    // stops every other state
  void cross_fade(AnimationState& s, float fade);  // fades every other state out
  void stop(AnimationState& s);
  void stop_all();
  bool any_playing() const;

  void advance(float dt);
  void apply(SceneObject& root);
  float curve(std::string_view name, float fallback) const;

 private:
  struct Blend {
    Transform* part = nullptr;
    float pos_weight = 0, rot_weight = 0;
    Vec3 position;
    Quat rotation;
  };
  struct CurveSum {
    const std::string* name = nullptr;
    float sum = 0, weight = 0;
  };
  static void start(AnimationState& s);
  Transform* part(SceneObject& root, const std::string& path);
  void blend_state(SceneObject& root, const AnimationState& s);
  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<Blend> blends_;  // scratch space of apply(), kept to spare allocations
  std::vector<CurveSum> curve_sums_;
  std::unordered_map<std::string, Ref<SceneObject>> parts_;
  // Curves keep the value last written, as a property keeps what an animation set it to.
  std::unordered_map<std::string, float> curve_values_;
};

// ---------------------------------------------------------------------------------------
// Legacy clips by name.
//  - play(name) stops every other clip at once; a clip that plays goes on, a finished or
//    stopped one starts from its beginning. play() plays the default clip.
//  - cross_fade(name, s) fades the clip in over s seconds while every other clip fades out
//    and then stops.
//  - stop() stops and rewinds every clip.
class Animation final : public Component {
 public:
  // Adds a clip under its own name (or `name`); the first one becomes the default clip.
  AnimationState& add_clip(AnimationClipRef clip, std::string name = {});
  bool has_clip(std::string_view name) const { return player_.find(name) != nullptr; }
  // The state of a clip, to set its speed, time or wrap mode; null for an unknown name.
  AnimationState* state(std::string_view name) { return player_.find(name); }
  const AnimationState* state(std::string_view name) const { return player_.find(name); }

  // The default clip ("make the bolt clip current").
  const std::string& clip_name() const { return default_clip_; }
  bool set_clip(std::string_view name);

  bool play();
  bool play(std::string_view name);
  bool cross_fade(std::string_view name, float fade_seconds = 0.3f);
  // Plays `name` once every clip playing now has finished (at once when none plays).
  bool queue(std::string_view name);
  void stop();
  void stop(std::string_view name);
  bool is_playing() const { return player_.any_playing(); }
  bool is_playing(std::string_view name) const;
  // The clip most recently started by play, cross_fade or a queue; empty before any.
  const std::string& current() const { return current_; }

  // The renderer skips off-screen objects unless this is set; headless every clip runs.
  bool animate_offscreen = false;
  // Plays the default clip when the component starts and each time it is enabled again.
  bool play_automatically = true;

  float curve(std::string_view name, float fallback = 0.0f) const {
    return player_.curve(name, fallback);
  }

  // Writes the pose of the playing clips at their current times now, without advancing:
  // after setting a state's time, so the parts show it this frame.
  void sample() { player_.apply(object()); }
  // Advances by `dt` seconds and writes the pose (the animation system calls this).
  void step(float dt);

  void on_enable() override;
  void on_start() override;

 private:
  AnimationState* lookup(std::string_view name, const char* action);
  ClipPlayer player_;
  std::string default_clip_;
  std::string current_;
  std::vector<std::string> queued_;
};

// ---------------------------------------------------------------------------------------
struct AnimatorCondition {
  enum Kind { trigger, is_true, is_false, greater, less } kind = trigger;
  std::string parameter;
  float threshold = 0.0f;
};

// Parameters and a small state machine: states play clips; transitions from one state (or
// from any state) fire when all their conditions hold, consuming the triggers they use.
// Enabling the animator starts its default state from the beginning.
class Animator final : public Component {
 public:
  // Set-up (scene data). The first state added is the default state.
  AnimationState& add_state(std::string name, AnimationClipRef clip);
  // `from` empty means any state. A transition into the state already playing restarts it.
  void add_transition(std::string from, std::string to, std::vector<AnimatorCondition> when,
                      float fade_seconds = 0.0f);
  // Shorthand: the trigger `trigger` plays state `to` from any state.
  void add_trigger_state(std::string trigger, std::string to, float fade_seconds = 0.0f);

  // Parameters. A trigger stays set until a transition consumes it or it is reset.
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool is_trigger_set(std::string_view name) const;
  // Clears the trigger and tells whether it was set (for code that polls it).
  bool consume_trigger(std::string_view name);
  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;

  // The state playing now (empty before any) and its progress.
  const std::string& state_name() const { return state_; }
  float normalized_time() const;
  bool play(std::string_view state, float fade_seconds = 0.0f);
  float curve(std::string_view name, float fallback = 0.0f) const {
    return player_.curve(name, fallback);
  }

  void step(float dt);
  void on_enable() override;

 private:
  struct Transition {
    std::string from, to;
    std::vector<AnimatorCondition> when;
    float fade = 0.0f;
  };
  bool holds(const AnimatorCondition& c) const;
  void run_transitions();

  ClipPlayer player_;
  std::vector<Transition> transitions_;
  std::string default_state_;
  std::string state_;
  std::vector<std::string> triggers_;
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, bool> bools_;
};

// ---------------------------------------------------------------------------------------
// Advances every active Animation and Animator after the frame's on_frame hooks.
class AnimationSystem final : public EngineSystem {
 public:
  // Listed once; dropped again when gone, disabled or inactive (enabling lists it anew).
  void add(Animation& a);
  void add(Animator& a);
  void on_after_frame(Engine& engine) override;

 private:
  std::vector<Ref<Animation>> animations_;
  std::vector<Ref<Animator>> animators_;
};

// Installs the animation system unless it is there; components call it when enabled.
AnimationSystem& install_animation(Engine& engine);

}  // namespace hs
