#pragma once
// The rifles' first-person models, their clips and their rifle controllers, and the bullet
// and spent-case templates, shared by the gameplay scene and the model viewer.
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

// Gives a rifle model its parts (those it lacks), the clips "Idle", "Shoot", "Reload" and
// "Bolt" with the table's lengths, an audio source and a "ShellSpawn" point.
void build_rifle_model(hs::SceneObject& model, int number, const RifleEntry& entry);
// Adds the rifle controller with the table's values, its sounds and templates.
Gun& add_gun(hs::SceneObject& model, const RifleEntry& entry);
// Puts an object and everything under it on a layer.
void set_layer_recursive(hs::SceneObject& root, int layer);

}  // namespace scenes::rifle
