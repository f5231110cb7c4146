/*
 * Derives the vertical offset from total time, not per-frame steps: speed 0.5 after 4 seconds
 * gives 2.0.
 */
#include "shell/textureOffset.h"

#include "platform/core/engine.h"

void textureOffset::on_start() {
  rend = get_component<hs::Renderer>();
}

void textureOffset::on_frame() {
  hs::Renderer* r = rend.get();
  if (!r) return;
  const float offset = static_cast<float>(hs::time().time) * scrollSpeed;
  r->material().set_texture_offset("_MainTex", {0.0f, offset});
}
