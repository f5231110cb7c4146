/*
 * Gives an image's object an animator with three alpha clips and, late in each frame, copies the
 * animator's alpha value into the image's colour. Firing a trigger is all a caller needs to do to
 * fade the picture.
 */
#include "scenes/splash_fade.h"

#include <memory>

namespace scenes {
namespace {

hs::AnimationClipRef alpha_clip(const char* name, float from, float to, float length) {
  auto clip = std::make_shared<hs::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->wrap = hs::WrapMode::clamp;  // holds the last value until the next trigger
  clip->curve("alpha").key(0, from).key(length, to);
  return clip;
}

}  // namespace

void SplashFade::install(hs::SceneObject& image) {
  hs::Animator& animator = image.add<hs::Animator>();
  // Both keys are 0, so this state keeps the image fully transparent.
  animator.add_state("black", alpha_clip("black", 0, 0, FadeSeconds));
  animator.add_state("fadeout", alpha_clip("fadeout", 0, 1, FadeSeconds));
  animator.add_state("fadein", alpha_clip("fadein", 1, 0, FadeSeconds));
  animator.add_trigger_state("fadeout", "fadeout");
  animator.add_trigger_state("fadein", "fadein");
  image.add<SplashFade>();
}

void SplashFade::on_late_frame() {
  hs::Animator* animator = get_component<hs::Animator>();
  hs::Image* image = get_component<hs::Image>();
  // Only the alpha is written, so the picture's tint stays as its builder set it.
  if (animator && image) image->color.a = animator->curve("alpha", image->color.a);
}

}  // namespace scenes
