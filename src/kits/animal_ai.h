#pragma once
// Animal behaviour: animals that live on the navigation mesh. They wander and graze, keep
// with their herd, run from shots and from hunting predators, and the hostile ones chase
// whoever they hunt and attack in reach, standing or on the run.
//
// Sections: states and clips · AnimalAI · the facility (shots, lookups, installing)
//
// How it fits the frame: an AnimalAI decides a few times a second (its "think", staggered so
// that a field of animals does not think all in one frame) and sets its NavMeshAgent's
// destination and speed; the navigation system moves it after every on_frame. Timers run
// on scaled game time, so a paused game holds every animal. Blows land a moment after an
// attack starts, when the victim is still in reach:
//  - on an object tagged with the player tag, by an animal of the hostile aggression
//    level, the message "ApplyDamage" (attack damage) goes to that object, where the
//    game's health component takes it;
//  - on an animal tagged with the prey tag, that animal's current health drops.
// The facility hears the bullet's "ApplyDamage" and "DoHit" messages on the animal and the
// shot noise that report_shot spreads. An animal whose object is deactivated (the game
// swapped it for a dead body) stops with it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"

namespace hs {

class AnimalAISystem;

// ---------------------------------------------------------------------------------------
enum class AnimalState {
  idle,    // standing or grazing at a spot
  walk,    // wandering to a new spot
  follow,  // keeping up with its herd's leader
  stalk,   // walking up to the player it has seen
  flee,    // running away from a threat
  chase,   // running at its quarry
  attack,  // striking its quarry
  dead,
};
const char* to_string(AnimalState state);

// The clips an animal's Animation may have; a missing clip is skipped (a missing graze or
// running attack falls back to idle or attack).
struct AnimalClips {
  std::string idle = "idle";
  std::string graze = "graze";
  std::string walk = "walk";
  std::string run = "run";
  std::string attack = "attack";
  std::string run_attack = "run_attack";
  std::string death = "Death";
};

// ---------------------------------------------------------------------------------------
class AnimalAI final : public Component {
 public:
  static constexpr int kTimid = 0;    // runs from the player it sees
  static constexpr int kWary = 1;     // minds its business until shot at
  static constexpr int kCurious = 2;  // walks up to the player it sees
  static constexpr int kHostile = 3;  // hunts the player and attacks

  AnimalAI();
  ~AnimalAI() override;

  // Health. When the game keeps the animal's hit points itself, `health_source` reads them
  // and the facility follows: the starting health is taken from it when the animal starts.
  float starting_health = 100;
  float current_health = 100;
  std::function<float()> health_source;

  std::string player_tag = "Player";
  std::string prey_tag = "Huntable";
  std::string predator_tag = "Predator";
  int aggression = kWary;
  float attack_damage = 10;
  // A predator that hunts prey animals it sees (at the curious level or above).
  bool hunts_prey = false;

  // Movement (metres, seconds).
  float walk_speed = 1.5f;
  float run_speed = 7.0f;
  float wander_radius = 25.0f;             // around where it started, or around its herd's leader
  float rest_min = 3.0f, rest_max = 8.0f;  // standing or grazing between walks
  float think_interval = 0.2f;

  // Senses.
  float sight_range = 40.0f;     // sees the player, predators and prey this far
  float hearing_range = 80.0f;   // hears a shot landing this close
  float chase_range = 60.0f;     // hunts quarry this close; gives up at 1.5 times it
  float stalk_distance = 12.0f;  // a curious animal stops this far from the player

  // Fleeing.
  float flee_distance = 60.0f;
  float flee_seconds = 8.0f;

  // Attacks. Reach is between the animal's and the quarry's positions.
  float attack_range = 2.5f;
  float running_attack_range = 6.0f;  // lunges from this far while running
  float attack_interval = 1.5f;       // from one attack's start to the next
  float attack_windup = 0.35f;        // from the start of an attack to the blow

  // Herds: an animal with `herd` set joins the nearest herd animal of its own kind (same
  // object name) that leads, within `herd_join_range`, or leads a herd itself.
  bool herd = false;
  float herd_join_range = 90.0f;
  float herd_spacing = 6.0f;
  Ref<AnimalAI> leader;

  AnimalClips clips;
  // Runs with the victim each time a blow lands (the game flashes its damage image).
  std::function<void(SceneObject& victim)> on_attack_landed;
  // Runs each time its health drops (the game refreshes a health bar).
  std::function<void()> on_wounded;

  AnimalState state() const { return state_; }
  bool is_dead() const { return state_ == AnimalState::dead; }
  bool leads_herd() const { return herd && !leader; }
  // What it hunts or runs from now, if anything.
  SceneObject* quarry() const { return quarry_.get(); }
  Vec3 threat() const { return threat_; }
  Vec3 home() const { return home_; }
  NavMeshAgent* agent() const { return agent_.get(); }
  // Attacks whose blow has landed.
  int blows_landed() const { return blows_; }

  // A shot was fired from `from` and came down at `landed`.
  void hear_shot(Vec3 from, Vec3 landed);
  // The bullet's messages: damage (ignored for health when `health_source` is set, whose
  // owner counts the hit itself) and the impact.
  void ApplyDamage(float damage);
  void DoHit();
  // A predator's blow.
  void take_blow(float damage, Vec3 from);
  // Runs from `from` (and so does its herd).
  void flee_from(Vec3 from);
  void die();

  void on_create() override;
  void on_start() override;
  void on_enable() override;
  void on_disable() override;
  void on_frame() override;

 private:
  void think();
  void think_hostile(SceneObject* player, float to_player);
  bool think_hunting(SceneObject* prey);
  void think_calm(SceneObject* player, float to_player);
  void think_follow(AnimalAI& lead);
  void wander();
  // Rests out its time, then walks to a new spot; a walk that arrived rests again.
  void rest_or_wander();
  void rest();
  void run_at(SceneObject& quarry, float to_quarry);
  void start_attack(SceneObject& quarry, bool running);
  void land_blow();
  void update_attack(float dt);
  void update_clip();
  void play(const std::string& clip, const std::string& fallback, float fade);
  void set_state(AnimalState s);
  bool go_to(Vec3 point, float speed, float stop_within);
  bool flee_step();
  float distance_to(const SceneObject& o) const;
  void join_herd();
  void lose_health(float to);
  AnimalAISystem& system() const;

  Ref<NavMeshAgent> agent_;
  AnimalState state_ = AnimalState::idle;
  Ref<SceneObject> quarry_;
  Vec3 home_{};
  Vec3 threat_{};
  float think_timer_ = 0;
  float state_time_ = 0;
  float rest_time_ = 0;
  float flee_time_ = 0;
  float attack_time_ = 0;
  float cooldown_ = 0;
  bool blow_pending_ = false;
  bool running_attack_ = false;
  bool grazing_ = false;
  int blows_ = 0;
};

// ---------------------------------------------------------------------------------------
// The facility: every living animal, the shot noise and the lookups the animals share.
class AnimalAISystem final : public EngineSystem {
 public:
  void add(AnimalAI& a);
  void remove(AnimalAI& a);
  const std::vector<AnimalAI*>& animals() const { return animals_; }

  // The first active object with the tag, looked up once per frame.
  SceneObject* tagged(Engine& engine, const std::string& tag);
  // Every animal that hears a shot landing at `landed` reacts to it.
  void report_shot(Vec3 from, Vec3 landed);
  // The nearest living animal, other than `self`, within `range` for which `accept` holds.
  AnimalAI* nearest(const AnimalAI& self, float range,
                    const std::function<bool(const AnimalAI&)>& accept) const;

 private:
  struct TagCache {
    std::string tag;
    Ref<SceneObject> object;
    std::uint64_t frame = ~std::uint64_t{0};
  };
  std::vector<AnimalAI*> animals_;
  std::vector<TagCache> tags_;
};

namespace animal_ai {
// Registers the facility (idempotent); animals install it on first use.
AnimalAISystem& install(Engine& engine);
// A shot was fired from `from` and came down at `landed` (the rifle calls it per shot).
void report_shot(Engine& engine, Vec3 from, Vec3 landed);
// Degrees: `a` moved toward `b` by `t` along the shorter way round.
float lerp_angle(float a, float b, float t);
}  // namespace animal_ai

}  // namespace hs
