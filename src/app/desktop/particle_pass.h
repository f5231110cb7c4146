#pragma once
// Particles as camera-facing quads (blood puffs, dust, snow, muzzle smoke), fogged like
// the world around them and sorted by the caller if it cares. Without a texture each
// particle is a soft round spot.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/desktop/gl_math.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/scene_pass.h"
#include "app/desktop/stream_buffer.h"
#include "app/desktop/texture.h"

namespace hs::desktop {

struct Billboard {
  Vec3 position;
  float size = 0.1f;  // metres across
  Color colour = Color::white();
  float rotation_degrees = 0;
  // Above 1: a streak standing upright, this many times taller than wide (rain).
  float stretch = 1;
};

enum class BlendMode { alpha, additive };

class ParticlePass {
 public:
  static std::unique_ptr<ParticlePass> create(std::string& error);
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  // Draw after the opaque meshes: particles test depth but do not write it.
  void draw(const CameraView& camera, const Fog& fog, std::span<const Billboard> particles,
            const Texture* texture = nullptr, BlendMode blend = BlendMode::alpha);

 private:
  struct ParticleVertex {
    Vec3 position;
    Vec2 uv;
    Color colour;
  };

  explicit ParticlePass(ShaderProgram program);

  ShaderProgram program_;
  StreamVertexArray buffer_;
  Texture soft_spot_;
  std::vector<ParticleVertex> vertices_;
};

}  // namespace hs::desktop
