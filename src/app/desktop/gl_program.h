#pragma once
// A linked GLSL program. Building reports the compiler's or linker's own text so a
// shader mistake reads like a compiler error, not a black screen.
#include <epoxy/gl.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/desktop/gl_math.h"

namespace hs::desktop {

class ShaderProgram {
 public:
  // Empty on failure, with "vertex shader: ..." / "fragment shader: ..." / "link: ..." in `error`.
  static std::optional<ShaderProgram> build(std::string_view vertex_source,
                                            std::string_view fragment_source, std::string& error);
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram();

  void use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }

  // Setters act on this program, which must be in use. Unknown names (uniforms the
  // compiler optimised away) are ignored.
  void set(std::string_view name, int value);
  void set(std::string_view name, float value);
  void set(std::string_view name, Vec2 value);
  void set(std::string_view name, Vec3 value);
  void set(std::string_view name, Vec4 value);
  void set(std::string_view name, Color value) {
    set(name, Vec4{value.r, value.g, value.b, value.a});
  }
  void set(std::string_view name, const Mat4& value);
  // A uniform array of matrices (a skin's joints), from element 0.
  void set(std::string_view name, std::span<const Mat4> values);

 private:
  explicit ShaderProgram(GLuint id) : id_(id) {}
  GLint location(std::string_view name);

  // Looked up by string_view without building a string: setters run for every mesh drawn.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };

  GLuint id_ = 0;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

}  // namespace hs::desktop
