/*
 * Lets music begun before the menu run on into it: start_menu_music keeps a looping source among
 * the roots that survive scene loads, and menu_music finds it there by name and moves it under its
 * parent.
 */
#include "scenes/menu_music.h"

namespace scenes {
namespace {

hs::AudioSource& add_music(hs::SceneObject& object) {
  hs::AudioSource& music = object.add<hs::AudioSource>();
  music.clip = hs::audio::builtin("menu_music");
  music.bus = hs::AudioBus::music;
  music.loop = true;
  music.play_on_enable = true;
  return music;
}

hs::SceneObject* carried_music(hs::Engine& engine) {
  for (hs::SceneObject* root : engine.persistent_scene().roots())
    if (root->name() == kMenuMusicName && !root->destroy_pending()) return root;
  return nullptr;
}

}  // namespace

// A second call returns the carried source instead of layering another over it.
hs::AudioSource& start_menu_music(hs::Engine& engine) {
  if (hs::SceneObject* carried = carried_music(engine))
    if (auto* music = carried->get_component<hs::AudioSource>()) return *music;
  hs::SceneObject& object = engine.create_object(kMenuMusicName);
  engine.keep_across_loads(object);
  return add_music(object);
}

// Once moved, the object is no longer a persistent root, so a later menu gets new music.
hs::AudioSource& menu_music(hs::Engine& engine, hs::SceneObject& parent) {
  if (hs::SceneObject* carried = carried_music(engine)) {
    if (auto* music = carried->get_component<hs::AudioSource>()) {
      // Taken into the menu scene, it goes with the menu as the menu's own music would.
      carried->transform().set_parent(&parent.transform(), false);
      return *music;
    }
  }
  return add_music(engine.create_object(kMenuMusicName, &parent));
}

}  // namespace scenes
