// The behaviour of every species: temper, speeds and senses, herds, and the hostile
// versions of the dangerous ones.
//
// A passive dangerous animal is curious: it walks up to a hunter it sees, and once he is
// within 25 m it turns into its hostile version, which runs at him and attacks until one of
// them is dead. Prey runs from a hunter it sees close by and from every shot it hears.
#include "scenes/gameplay/animal_behaviour.h"

#include <algorithm>
#include <map>
#include <string>

#include "animals/ChangeAi.h"
#include "animals/Change_Health_Bar.h"
#include "animals/DamageManager.h"
#include "animals/damageGiver.h"
#include "kits/animal_ai.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/gameplay/gameplay_sound.h"
#include "scenes/ui_kit.h"
#include "shell/SceneRefs.h"

namespace scenes::gameplay {
namespace {

struct Temper {
  const char* species;
  int aggression;       // of the passive animal
  float walk, run;      // metres per second
  float attack_damage;  // per blow of the hostile version
  bool herd;
};

// clang-format off
const Temper kTempers[] = {
    {"gazelle",      hs::AnimalAI::kTimid,   1.6f, 11.0f,  0, true},
    {"deer",         hs::AnimalAI::kTimid,   1.5f, 10.0f,  0, true},
    {"rabbit",       hs::AnimalAI::kTimid,   1.0f,  8.0f,  0, false},
    {"fox",          hs::AnimalAI::kTimid,   1.3f,  8.0f,  0, false},
    {"stag",         hs::AnimalAI::kWary,    1.5f, 10.0f,  0, true},
    {"zebra",        hs::AnimalAI::kWary,    1.5f, 10.0f,  0, true},
    {"giraffe",      hs::AnimalAI::kWary,    1.4f,  8.0f,  0, true},
    {"dromedary",    hs::AnimalAI::kWary,    1.2f,  6.0f,  0, false},
    {"chimpanzee",   hs::AnimalAI::kWary,    1.0f,  5.0f,  0, true},
    {"wolf",         hs::AnimalAI::kCurious, 1.8f,  9.0f, 12, true},
    {"hyena",        hs::AnimalAI::kCurious, 1.6f,  8.0f, 12, true},
    {"lion",         hs::AnimalAI::kCurious, 1.5f,  9.0f, 20, false},
    {"lioness",      hs::AnimalAI::kCurious, 1.6f, 10.0f, 18, false},
    {"tiger",        hs::AnimalAI::kCurious, 1.5f,  9.0f, 22, false},
    {"white_tiger",  hs::AnimalAI::kCurious, 1.5f,  9.0f, 22, false},
    {"leopard",      hs::AnimalAI::kCurious, 1.6f, 10.0f, 15, false},
    {"bear",         hs::AnimalAI::kCurious, 1.2f,  8.0f, 25, false},
    {"boar",         hs::AnimalAI::kCurious, 1.3f,  7.0f, 12, false},
    {"gorilla",      hs::AnimalAI::kCurious, 1.0f,  6.0f, 20, false},
    {"rhinoceros",   hs::AnimalAI::kCurious, 1.2f,  8.0f, 28, false},
    {"elephant",     hs::AnimalAI::kCurious, 1.3f,  6.0f, 30, true},
    {"hippopotamus", hs::AnimalAI::kCurious, 1.0f,  6.0f, 30, false},
};
// clang-format on

const Temper& temper_of(const AnimalSpecies& s) {
  static const Temper calm{"", hs::AnimalAI::kWary, 1.4f, 8.0f, 0, false};
  for (const Temper& t : kTempers)
    if (std::string_view(t.species) == s.name) return t;
  return calm;
}

constexpr float kTurnDistance = 25.0f;  // ChangeAi's reach
constexpr int kPounceDamage = 10;       // the attack trigger's first contact

// Reach from the animal's centre to a hunter in front of its head.
float reach(const AnimalSpecies& s) {
  return std::max(2.0f, s.body.z * 0.6f + s.head + 0.8f);
}

hs::NavMeshAgent& add_agent(hs::SceneObject& root, const AnimalSpecies& s, const Temper& t) {
  auto& agent = root.add<hs::NavMeshAgent>();
  agent.radius = hs::clamp(std::max(s.body.x, s.body.z * 0.35f) * 0.6f, 0.3f, 1.5f);
  agent.height = s.leg + s.body.y;
  agent.speed = t.walk;
  agent.acceleration = 12.0f;
  agent.angular_speed = 240.0f;
  return agent;
}

hs::AnimalAI& add_ai(hs::SceneObject& root, const AnimalSpecies& s, const Temper& t) {
  add_agent(root, s, t);
  add_animal_clips(root, s);
  auto& ai = root.add<hs::AnimalAI>();
  ai.aggression = t.aggression;
  ai.walk_speed = t.walk;
  ai.run_speed = t.run;
  ai.attack_damage = t.attack_damage;
  ai.attack_range = reach(s);
  ai.running_attack_range = reach(s) * 2.0f;
  ai.herd = t.herd;
  // The timid see the hunter sooner; the curious come to look from further.
  ai.sight_range = t.aggression == hs::AnimalAI::kCurious ? 45.0f : 40.0f;
  ai.stalk_distance = kTurnDistance * 0.5f;
  ai.hunts_prey = t.attack_damage > 0;
  if (auto* damage = root.get_component<DamageManager>()) {
    hs::Ref<DamageManager> hp(damage);
    ai.health_source = [hp] {
      const DamageManager* d = hp.get();
      return d ? static_cast<float>(d->hp) : 0.0f;
    };
  }
  return ai;
}

// The bite: a trigger in front of the head that hurts the hunter it first touches.
damageGiver& add_attack_trigger(hs::SceneObject& root, const AnimalSpecies& s) {
  hs::SceneObject& jaws = root.engine().create_object("Attack", &root);
  jaws.set_layer(hs::physics::kIgnoreRaycastLayer);
  jaws.transform().set_local_position({0, s.leg + s.body.y * 0.5f, reach(s) * 0.6f});
  float size = std::max(1.0f, s.head * 2.5f);
  jaws.add<hs::BoxCollider>(hs::Vec3{size, size + s.leg, size}).set_trigger(true);
  auto& giver = jaws.add<damageGiver>();
  giver.DamageHealth = kPounceDamage;
  return giver;
}

void add_health_bar(hs::SceneObject& root, hs::AnimalAI& ai) {
  auto& bar = root.add<Change_Health_Bar>();
  hs::Ref<hs::AnimalAI> health(&ai);
  bar.CurrentHealthOf = [health] { return health ? health->current_health : 0.0f; };
  bar.StartingHealthOf = [health] { return health ? health->starting_health : 0.0f; };
  if (hs::SceneObject* canvas = root.engine().find("HUDCanvas"))
    if (hs::Transform* fill =
            canvas->transform().find(std::string(kAnimalHealthBar) + "/" + kAnimalHealthFill))
      bar.Healthbar = fill->object().get_component<hs::Image>();
  hs::Ref<Change_Health_Bar> shown(&bar);
  ai.on_wounded = [shown] {
    if (Change_Health_Bar* b = shown.get()) b->ChangeHealthBar();
  };
}

void make_hostile(hs::SceneObject& root, const AnimalSpecies& s, const Temper& t) {
  auto& ai = add_ai(root, s, t);
  ai.aggression = hs::AnimalAI::kHostile;
  ai.herd = false;
  ai.sight_range = 60.0f;
  ai.chase_range = 60.0f;
  damageGiver& giver = add_attack_trigger(root, s);
  // Every blow flashes the HUD's blood, as the first contact does.
  hs::Ref<damageGiver> flash(&giver);
  ai.on_attack_landed = [flash](hs::SceneObject&) {
    damageGiver* g = flash.get();
    if (!g) return;
    shell::Show(g->DamageImage);
    g->invoke_named(
        "HideImage", [g] { g->HideImage(); }, 1.0f);
  };
  add_health_bar(root, ai);
  add_hostile_sounds(root);
}

// While a hostile version is being built, the template it is built from adds no passive
// behaviour of its own.
bool building_hostile = false;

}  // namespace

bool is_dangerous(std::string_view species) {
  for (const Temper& t : kTempers)
    if (species == t.species) return t.attack_damage > 0;
  return false;
}

hs::Template aggressive_template(const AnimalSpecies& species) {
  if (!is_dangerous(species.name)) return {};
  static std::map<std::string, hs::Template> made;
  auto found = made.find(species.name);
  if (found != made.end()) return found->second;
  hs::Template base = animal_template(species);
  hs::Template hostile{std::string(species.name) + "_aggressive",
                       [species, base](hs::SceneObject& root) {
                         building_hostile = true;
                         base.build(root);
                         building_hostile = false;
                         make_hostile(root, species, temper_of(species));
                       }};
  made.emplace(species.name, hostile);
  return hostile;
}

void add_animal_behaviour(hs::SceneObject& root, const AnimalSpecies& species) {
  if (building_hostile) return;
  const Temper& t = temper_of(species);
  add_ai(root, species, t);
  if (hs::Template hostile = aggressive_template(species)) {
    auto& turn = root.add<ChangeAi>();
    turn.AggrasiveModel = hostile;
    turn.max_followdistance = kTurnDistance;
  }
}

void build_animal_health_bar(hs::Engine& engine) {
  namespace kit = scenes::ui_kit;
  hs::SceneObject* canvas = engine.find("HUDCanvas");
  if (!canvas) return;
  hs::SceneObject& frame = kit::box(engine, kAnimalHealthBar, *canvas, {0, 300}, {320, 20});
  frame.add<hs::Image>().color = hs::Color(0, 0, 0, 0.5f);
  hs::Image& fill = kit::image(engine, kAnimalHealthFill, frame, {0, 0}, {316, 16},
                               hs::Color::from_bytes(220, 150, 40));
  fill.type = hs::ImageType::filled;
  frame.set_active(false);
}

}  // namespace scenes::gameplay
