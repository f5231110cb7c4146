// One animal's behaviour: its decisions, its attacks and its clips.
//
// Sections: names · life cycle · senses and damage · thinking · moving · attacks · clips
#include "kits/animal_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation.h"
#include "platform/core/random.h"

namespace hs {

namespace {
// How near a destination counts as there, and how far a new wander spot must be to walk.
constexpr float kArrived = 0.8f;
constexpr float kMinWalk = 4.0f;
// A blow that was started in reach lands if the quarry is still within this much more.
constexpr float kReachSlack = 1.3f;
constexpr float kClipFade = 0.25f;
// Stands in for the distance to a player who does not exist, so that range tests fail without a
// separate check.
constexpr float kInfinityDistance = 1e30f;

// Drops the height, so that a slope between two animals does not make them count as further apart.
Vec3 flat(Vec3 v) {
  return {v.x, 0, v.z};
}
}  // namespace

const char* to_string(AnimalState state) {
  switch (state) {
    case AnimalState::idle:
      return "idle";
    case AnimalState::walk:
      return "walk";
    case AnimalState::follow:
      return "follow";
    case AnimalState::stalk:
      return "stalk";
    case AnimalState::flee:
      return "flee";
    case AnimalState::chase:
      return "chase";
    case AnimalState::attack:
      return "attack";
    case AnimalState::dead:
      return "dead";
  }
  return "?";
}

// Life cycle -------------------------------------------------------------------------------------
AnimalAI::AnimalAI() {
  // These names match the default damage_message and hit_message of ActionBullet, so renaming one
  // here means changing it there too.
  HS_RECEIVE(ApplyDamage, as_float);
  HS_RECEIVE_NOARG(DoHit);
}

AnimalAI::~AnimalAI() {
  // Looks the system up instead of calling system(), which goes through install: an animal on its
  // way out must not cause one to be set up.
  if (auto* s = engine().system<AnimalAISystem>()) s->remove(*this);
}

AnimalAISystem& AnimalAI::system() const {
  return animal_ai::install(engine());
}

void AnimalAI::on_create() {
  // An animal walks on the mesh; a template that forgot the agent still gets one.
  NavMeshAgent* a = get_component<NavMeshAgent>();
  if (!a) a = &object().add<NavMeshAgent>();
  agent_ = a;
}

void AnimalAI::on_start() {
  // Set before join_herd, which replaces it with the leader's home. Health is read here too, so
  // that the first frame does not take the game's figure for a wound.
  home_ = transform().position();
  if (health_source) starting_health = current_health = health_source();
  // Stagger the first decisions, so that a scene's animals do not all think in one frame.
  think_timer_ = random::range(0.0f, think_interval);
  rest_time_ = random::range(0.0f, rest_max);
  if (herd && !leader) join_herd();
  update_clip();
}

void AnimalAI::on_enable() {
  system().add(*this);
}

void AnimalAI::on_disable() {
  if (auto* s = engine().system<AnimalAISystem>()) s->remove(*this);
  // The game deactivates an animal in the same call that takes its last hit points, so the
  // wound that killed it is only seen here; a health bar must still hear of it.
  if (health_source && !is_dead()) {
    const float left = health_source();
    // The new value is stored before the callback, so a handler reads the health after the wound,
    // and the same loss is not reported twice. Only the report happens here; die is not run.
    if (left < current_health) {
      current_health = left;
      if (on_wounded) on_wounded();
    }
  }
}

void AnimalAI::join_herd() {
  const std::string& kind = object().name();
  // Only a started animal without a leader qualifies, which keeps herds one level deep. The first
  // deer to start finds nobody and stays leaderless; the second, if in range, takes the first as
  // its leader.
  AnimalAI* lead = system().nearest(*this, herd_join_range, [&](const AnimalAI& other) {
    return other.herd && !other.leader && other.started() && other.object().name() == kind;
  });
  if (lead) {
    leader = lead;
    home_ = lead->home();
  }
}

// Senses and damage ---------------------------------------------------------------------------
void AnimalAI::hear_shot(Vec3 from, Vec3 landed) {
  // Whether the shot is heard depends on where it landed, but the animal runs from where it was
  // fired.
  if (is_dead() || distance(transform().position(), landed) > hearing_range) return;
  // A hunting animal is not put off its quarry by the noise.
  if (state_ == AnimalState::chase || state_ == AnimalState::attack) return;
  flee_from(from);
}

void AnimalAI::ApplyDamage(float damage) {
  if (is_dead()) return;
  // With a health_source the game owns the hit points, so nothing is subtracted here and on_frame
  // picks up the loss. The flight reaction happens either way.
  if (!health_source) {
    lose_health(current_health - damage);
    if (is_dead()) return;
  }
  DoHit();
}

void AnimalAI::DoHit() {
  if (is_dead() || aggression >= kHostile) return;
  // The bullet came from the hunter.
  SceneObject* player = system().tagged(engine(), player_tag);
  // Without a player the threat is placed one metre behind the animal, which makes it bolt
  // straight ahead.
  flee_from(player ? player->transform().position()
                   : transform().position() - transform().forward());
}

// A predator's bite. The animal flees from the biter's position, where DoHit would have it flee
// from the player.
void AnimalAI::take_blow(float damage, Vec3 from) {
  if (is_dead()) return;
  lose_health(current_health - damage);
  if (!is_dead()) flee_from(from);
}

void AnimalAI::flee_from(Vec3 from) {
  if (is_dead() || aggression >= kHostile) return;
  // An animal already fleeing only gets a new threat and a fresh timer. Its current leg stays, and
  // think chooses the next one from the updated threat.
  const bool already = state_ == AnimalState::flee;
  threat_ = from;
  flee_time_ = flee_seconds;
  quarry_ = {};
  if (!already) {
    set_state(AnimalState::flee);
    flee_step();
  }
  // The herd runs together.
  if (AnimalAI* lead = leader.get()) {
    // A follower alarms its leader, and the leader alarms its followers. This ends because the
    // state is set to flee before the alarm is passed on: when the leader calls back the follower
    // that woke it, that one finds both already fleeing and goes no further.
    if (lead->state() != AnimalState::flee) lead->flee_from(from);
  } else if (herd && !already) {
    for (AnimalAI* other : system().animals())
      if (other != this && other->leader.get() == this) other->flee_from(from);
  }
}

// Takes the new total, not the amount lost. An equal or higher value is stored silently, which
// lets on_frame pass in the game's figure every frame; only a drop counts as a wound.
void AnimalAI::lose_health(float to) {
  if (to >= current_health) {
    current_health = to;
    return;
  }
  current_health = to;
  if (on_wounded) on_wounded();
  if (current_health <= 0) die();
}

void AnimalAI::die() {
  if (is_dead()) return;
  current_health = std::min(current_health, 0.0f);
  set_state(AnimalState::dead);
  quarry_ = {};
  blow_pending_ = false;
  if (NavMeshAgent* a = agent()) {
    a->stop();
    a->set_enabled(false);
  }
  // Played directly, because update_clip leaves a dead animal alone.
  if (auto* anim = get_component<Animation>(); anim && anim->has_clip(clips.death))
    anim->play(clips.death);
}

void AnimalAI::on_frame() {
  if (is_dead()) return;
  const float dt = time().delta;
  if (health_source) {
    lose_health(health_source());
    if (is_dead()) return;
  }
  state_time_ += dt;
  cooldown_ -= dt;
  if (state_ == AnimalState::flee) flee_time_ -= dt;
  // Runs before the timer check: an attack that ends in this frame sets the timer to zero, so the
  // animal thinks again without waiting.
  if (state_ == AnimalState::attack) update_attack(dt);
  think_timer_ -= dt;
  if (think_timer_ <= 0 && state_ != AnimalState::attack) {
    // Adding the interval keeps the rhythm: with 0.5 s, a timer at -0.02 becomes 0.48. After a
    // long stall or attack it may still be negative, and then it starts over instead of thinking
    // several frames in a row.
    think_timer_ += think_interval;
    if (think_timer_ <= 0) think_timer_ = think_interval;
    think();
  }
  update_clip();
}

float AnimalAI::distance_to(const SceneObject& o) const {
  return distance(flat(transform().position()), flat(o.transform().position()));
}

// Thinking ---------------------------------------------------------------------------------------
void AnimalAI::think() {
  SceneObject* player = system().tagged(engine(), player_tag);
  const float to_player = player ? distance_to(*player) : kInfinityDistance;
  if (state_ == AnimalState::flee) {
    // Fleeing ends only when the time is up and the threat is at least half of flee_distance away.
    // With 60, an animal within 30 keeps running however long it takes. A new leg is chosen only
    // when the current one is nearly done.
    if (flee_time_ > 0 || distance(transform().position(), threat_) < flee_distance * 0.5f) {
      NavMeshAgent* a = agent();
      if (!a || a->remaining_distance() <= kArrived + a->stopping_distance) flee_step();
      return;
    }
    rest();
    return;
  }
  if (aggression >= kHostile) {
    think_hostile(player, to_player);
    return;
  }
  if (hunts_prey && aggression >= kCurious) {
    SceneObject* prey = nullptr;
    if (AnimalAI* p = system().nearest(*this, sight_range, [&](const AnimalAI& o) {
          return o.object().compare_tag(prey_tag);
        }))
      prey = &p->object();
    if (think_hunting(prey)) return;
  }
  think_calm(player, to_player);
}

void AnimalAI::think_hostile(SceneObject* player, float to_player) {
  // A hunt begins within chase_range but is held to one and a half times that, so 40 to start and
  // 60 to give up. Without the margin, a player near the edge would switch the chase on and off.
  const bool hunting = state_ == AnimalState::chase && quarry_.get() == player;
  if (player && (to_player <= chase_range || (hunting && to_player <= chase_range * 1.5f))) {
    run_at(*player, to_player);
    return;
  }
  if (state_ == AnimalState::chase) rest();
  // No player is passed on, so a hostile animal out of range neither stalks nor shies away, but
  // rests, wanders or follows its leader.
  think_calm(nullptr, kInfinityDistance);
}

// The current quarry is kept even if other prey is nearer. It is dropped when dead, inactive or
// too far off, and new prey can then be taken in the same think. Returns false when there is
// nothing to hunt, which leaves the decision to think_calm.
bool AnimalAI::think_hunting(SceneObject* prey) {
  SceneObject* current = quarry_.get();
  if (current && state_ == AnimalState::chase) {
    auto* target = current->get_component<AnimalAI>();
    const float d = distance_to(*current);
    if (target && !target->is_dead() && current->active_in_hierarchy() && d <= chase_range * 1.5f) {
      run_at(*current, d);
      return true;
    }
    rest();
  }
  if (!prey) return false;
  run_at(*prey, distance_to(*prey));
  return true;
}

void AnimalAI::think_calm(SceneObject* player, float to_player) {
  // Prey keeps away from a predator on the hunt.
  if (!object().compare_tag(predator_tag)) {
    if (AnimalAI* hunter = system().nearest(*this, sight_range, [&](const AnimalAI& o) {
          return o.object().compare_tag(predator_tag) && o.state() == AnimalState::chase;
        })) {
      flee_from(hunter->transform().position());
      return;
    }
  }
  if (player && to_player <= sight_range) {
    if (aggression <= kTimid) {
      flee_from(player->transform().position());
      return;
    }
    if (aggression == kCurious) {
      set_state(AnimalState::stalk);
      quarry_ = player;
      // Repeated at each think, so the destination follows the player while the animal stops
      // stalk_distance short.
      go_to(player->transform().position(), walk_speed, stalk_distance);
      return;
    }
  }
  if (state_ == AnimalState::stalk) rest();
  // If the leader is dead or inactive, the animal wanders on its own around home_, which
  // think_follow last set to the leader's position.
  if (AnimalAI* lead = leader.get(); lead && !lead->is_dead() && lead->is_active_and_enabled()) {
    think_follow(*lead);
    return;
  }
  rest_or_wander();
}

void AnimalAI::rest_or_wander() {
  if (state_ == AnimalState::idle) {
    // This runs once per think and not per frame, so a whole interval is taken off: a rest of 5 s
    // at 0.5 s per think lasts ten thinks.
    rest_time_ -= think_interval;
    if (rest_time_ <= 0) wander();
    return;
  }
  NavMeshAgent* a = agent();
  if (!a || a->remaining_distance() <= kArrived + a->stopping_distance) rest();
}

void AnimalAI::think_follow(AnimalAI& lead) {
  home_ = lead.transform().position();
  const float d = distance(flat(transform().position()), flat(home_));
  // With a spacing of 4, a follower hurries after its leader beyond 12 and runs beyond 32. Nearer
  // than that it rests and wanders by itself, within twice the spacing as set in wander, so its
  // strolls stay inside the limit.
  if (d > herd_spacing * 3) {
    // Fallen behind: catch up, running when far.
    set_state(AnimalState::follow);
    go_to(home_, d > herd_spacing * 8 ? run_speed : walk_speed * 1.5f, herd_spacing);
    return;
  }
  if (state_ == AnimalState::follow) rest();
  rest_or_wander();
}

// Moving -----------------------------------------------------------------------------------------
void AnimalAI::set_state(AnimalState s) {
  if (s == state_) return;
  state_ = s;
  state_time_ = 0;
}

// Returns false without a usable agent or when the agent refuses the point; wander and flee_step
// rely on that to try another one. Speed and stopping distance have changed by then even if the
// point is refused.
bool AnimalAI::go_to(Vec3 point, float speed, float stop_within) {
  NavMeshAgent* a = agent();
  if (!a || !a->is_active_and_enabled()) return false;
  a->speed = speed;
  a->stopping_distance = stop_within;
  // rest and a standing attack stop the agent, so it has to be resumed before it will walk again.
  if (a->is_stopped()) a->resume();
  return a->set_destination(point);
}

void AnimalAI::rest() {
  set_state(AnimalState::idle);
  quarry_ = {};
  // Drawn once per rest, so update_clip shows either grazing or idling for the whole of it.
  grazing_ = random::value() < 0.6f;
  rest_time_ = random::range(rest_min, rest_max);
  if (NavMeshAgent* a = agent(); a && a->is_active_and_enabled()) a->stop();
}

void AnimalAI::wander() {
  const float radius = leader ? herd_spacing * 2 : wander_radius;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const float angle = random::range(0.0f, 360.0f) * kDeg2Rad;
    const float reach = random::range(radius * 0.3f, radius);
    const Vec3 spot = home_ + Vec3{std::sin(angle) * reach, 0, std::cos(angle) * reach};
    // The spot is measured from home, so it may lie right beside the animal. The limit shrinks
    // with a small radius: a radius of 30 asks for 4, but a radius of 6 only for 3, as spots far
    // enough away would otherwise be rare.
    if (distance(flat(spot), flat(transform().position())) < std::min(kMinWalk, radius * 0.5f))
      continue;
    if (go_to(spot, walk_speed, 0.3f)) {
      set_state(AnimalState::walk);
      return;
    }
  }
  // After four failed attempts a new rest begins, and its end brings the next try.
  rest();
}

bool AnimalAI::flee_step() {
  Vec3 away = flat(transform().position() - threat_);
  // Standing on the threat gives no direction to run in, so the animal's own heading is used.
  if (away.length_squared() < 1e-4f) away = flat(transform().forward());
  away = away.normalized();
  // Straight away first, then ever wider turns off it, until a way across the mesh is found.
  for (float turn : {0.0f, 35.0f, -35.0f, 70.0f, -70.0f, 110.0f, -110.0f}) {
    const Vec3 dir = Quat::angle_axis(turn, Vec3::up()) * away;
    // Each direction is tried at full, half and a fifth of the distance before turning further:
    // with 50, straight ahead at 50, 25 and 10, then the same at 35 degrees. If all fail the state
    // stays flee, and a later think can try again.
    for (float reach : {flee_distance, flee_distance * 0.5f, flee_distance * 0.2f})
      if (go_to(transform().position() + dir * reach, run_speed, 0.5f)) return true;
  }
  return false;
}

// Attacks
// ------------------------------------------------------------------------------------------
void AnimalAI::run_at(SceneObject& quarry, float to_quarry) {
  quarry_ = &quarry;
  const Vec3 at = quarry.transform().position();
  // In reach, a standing attack comes first; the running one is considered only after the chase
  // has been renewed.
  if (to_quarry <= attack_range && cooldown_ <= 0) {
    start_attack(quarry, false);
    return;
  }
  set_state(AnimalState::chase);
  // Stops well inside the reach, at 1.5 for an attack range of 2.5, so that a small step by the
  // quarry does not take it out of range.
  go_to(at, run_speed, attack_range * 0.6f);
  NavMeshAgent* a = agent();
  const bool running = a && flat(a->velocity()).length() > walk_speed * 1.2f;
  if (running && to_quarry <= running_attack_range && cooldown_ <= 0) start_attack(quarry, true);
}

void AnimalAI::start_attack(SceneObject& quarry, bool running) {
  quarry_ = &quarry;
  set_state(AnimalState::attack);
  running_attack_ = running;
  attack_time_ = 0;
  // The pause counts from the start of the attack, so the strike itself is part of it.
  cooldown_ = attack_interval;
  blow_pending_ = true;
  if (NavMeshAgent* a = agent(); a && !running && a->is_active_and_enabled()) a->stop();
  const std::string& clip = running ? clips.run_attack : clips.attack;
  if (auto* anim = get_component<Animation>()) {
    // Every attack plays its clip from the start, even right after the last one.
    if (AnimationState* s = anim->state(anim->has_clip(clip) ? clip : clips.attack)) s->set_time(0);
  }
  play(clip, clips.attack, 0.1f);
}

void AnimalAI::update_attack(float dt) {
  attack_time_ += dt;
  SceneObject* quarry = quarry_.get();
  if (quarry && !running_attack_) {
    // Face the quarry while striking; the agent only turns the animal when it walks.
    const Vec3 to = flat(quarry->transform().position() - transform().position());
    if (to.length_squared() > 1e-4f)
      transform().set_rotation(
          rotate_towards(transform().rotation(), Quat::look_rotation(to), 360.0f * dt));
  }
  // A running attack keeps steering at the quarry each frame, as thinking is suspended until the
  // attack is over.
  if (running_attack_ && quarry)
    go_to(quarry->transform().position(), run_speed, attack_range * 0.6f);
  // With a windup of 0.5 s the blow falls at 0.5 and the attack ends at 1.2. The blow is checked
  // first, so a frame long enough to pass both times still lands it. The flag is cleared
  // beforehand, which keeps it to one blow per attack.
  if (blow_pending_ && attack_time_ >= attack_windup) {
    blow_pending_ = false;
    land_blow();
  }
  if (attack_time_ >= attack_windup * 2 + 0.2f) {
    // Back to the hunt: the next think decides whether it strikes again.
    set_state(AnimalState::chase);
    think_timer_ = 0;
  }
}

void AnimalAI::land_blow() {
  SceneObject* victim = quarry_.get();
  if (!victim || !victim->active_in_hierarchy()) return;
  if (distance_to(*victim) > attack_range * kReachSlack) return;  // it got away
  bool landed = false;
  // The player is hurt through a message, prey through take_blow, which also tells it where the
  // bite came from. A victim that fits neither case is not counted or reported.
  if (victim->compare_tag(player_tag) && aggression == kHostile) {
    victim->send_message("ApplyDamage", attack_damage);
    landed = true;
  } else if (victim->compare_tag(prey_tag)) {
    if (auto* prey = victim->get_component<AnimalAI>()) {
      prey->take_blow(attack_damage, transform().position());
      landed = true;
    }
  }
  if (!landed) return;
  ++blows_;
  if (on_attack_landed) on_attack_landed(*victim);
}

// Clips ------------------------------------------------------------------------------------------
void AnimalAI::play(const std::string& clip, const std::string& fallback, float fade) {
  auto* anim = get_component<Animation>();
  if (!anim) return;
  const std::string& name = anim->has_clip(clip) ? clip : fallback;
  if (!anim->has_clip(name)) return;
  // update_clip asks for a clip every frame; without this check the fade would start over each
  // time.
  if (anim->current() == name && anim->is_playing(name)) return;
  anim->cross_fade(name, fade);
}

void AnimalAI::update_clip() {
  if (state_ == AnimalState::attack || state_ == AnimalState::dead) return;
  NavMeshAgent* a = agent();
  // The clip follows the agent's real speed, so a chasing animal that is held up stands idle
  // instead of running on the spot. With a walk speed of 1.5 the run clip starts above 1.95, and a
  // follower catching up at 2.25 already uses it.
  const float speed = a ? flat(a->velocity()).length() : 0.0f;
  if (speed > walk_speed * 1.3f)
    play(clips.run, clips.walk, kClipFade);
  else if (speed > 0.2f)
    play(clips.walk, clips.idle, kClipFade);
  else if (state_ == AnimalState::idle && grazing_)
    play(clips.graze, clips.idle, kClipFade);
  else
    play(clips.idle, clips.idle, kClipFade);
}

}  // namespace hs
