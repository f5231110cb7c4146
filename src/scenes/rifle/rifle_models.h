#pragma once
// The rifles' first-person models, their clips and their rifle controllers, and the bullet
// and spent-case templates, shared by the gameplay scene and the model viewer.
#include <string>

#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "scenes/rifle_table.h"

class Gun;

namespace scenes::rifle {

// Layer of the first-person rifle: drawn only by the rifle camera, never in the aim.
inline constexpr int kRifleLayer = 26;

// The bullet: a disabled flight component with the staged look-ahead rays and the spin, two
// trail children with animators (enabled one after the other in bullet time) and the point
// "point2" ahead of it.
hs::Template bullet_template(int damage = 10, hs::Ballistics ballistics = {});
// A short burst of particles where a bullet strikes.
hs::Template effect_template(const char* name, hs::ParticleKind kind);
// A spent case that is pushed out of the action and falls.
hs::Template shell_template();

// The model file of rifle `number` (models/rifle0.glb ...).
std::string rifle_model_name(int number);
// Places rifle `number`'s model under `parent`: "Body" with the moving parts "Body/Bolt",
// "Body/Trigger", "Body/Magazine" (and "Body/Lever", "Body/Hammer" on a lever action), the
// points "Body/ShellSpawn" and "Body/Muzzle", and the hunter's arms unless `with_arms` is
// false. False, with the error in the log, when the model cannot be loaded.
bool place_rifle(hs::SceneObject& parent, int number, bool with_arms);

// Gives a rifle object its model (unless it has one), the model's clips "Idle", "Shoot",
// "Reload" and "Bolt" played at the table's lengths, and an audio source.
void build_rifle_model(hs::SceneObject& model, int number, const RifleEntry& entry);
// Adds the rifle controller with the table's values, its sounds and templates.
Gun& add_gun(hs::SceneObject& model, const RifleEntry& entry);
// Puts an object and everything under it on a layer.
void set_layer_recursive(hs::SceneObject& root, int layer);

}  // namespace scenes::rifle
