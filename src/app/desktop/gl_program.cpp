/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting GL program. A failed
 * step writes its log to the caller's error text and deletes the objects made so far, so nothing
 * leaks. Once built, the program is driven by uniform name: the setters go through one cached
 * lookup and then write to whichever program is in use, so use() has to come first.
 */
#include "app/desktop/gl_program.h"

#include <utility>

namespace hs::desktop {
namespace {

std::string info_log(GLuint object, bool is_program) {
  GLint length = 0;
  if (is_program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The length GL reports counts the terminating zero, which is why trailing zeros are stripped
  // along with newlines below.
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) {
    if (is_program) {
      glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
      glGetShaderInfoLog(object, length, nullptr, text.data());
    }
  }
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text.empty() ? "no details from the driver" : text;
}

// Returns 0 on failure, which GL never hands out as the name of a real shader.
GLuint compile(GLenum stage, std::string_view source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.data();
  // A string_view need not end in a zero, so the length goes to GL explicitly.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
            info_log(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::optional<ShaderProgram> ShaderProgram::build(std::string_view vertex_source,
                                                  std::string_view fragment_source,
                                                  std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
  if (vs == 0) return std::nullopt;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return std::nullopt;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are just marked for deletion here; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "link: " + info_log(program, true);
    glDeleteProgram(program);
    return std::nullopt;
  }
  return ShaderProgram(program);
}

// The source is left with id 0, so its destructor deletes nothing.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), locations_(std::move(other.locations_)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    if (id_ != 0) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
    locations_ = std::move(other.locations_);
  }
  return *this;
}

ShaderProgram::~ShaderProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

// Asks GL once per name and remembers the answer, including -1 for a name the program lacks. GL
// silently ignores writes to location -1, so such setters do nothing.
GLint ShaderProgram::location(std::string_view name) {
  auto found = locations_.find(name);
  if (found != locations_.end()) return found->second;
  // GL wants a zero-terminated name, so the string is built on a cache miss alone.
  const std::string key(name);
  const GLint loc = glGetUniformLocation(id_, key.c_str());
  locations_.emplace(key, loc);
  return loc;
}

void ShaderProgram::set(std::string_view name, int value) {
  glUniform1i(location(name), value);
}
void ShaderProgram::set(std::string_view name, float value) {
  glUniform1f(location(name), value);
}
void ShaderProgram::set(std::string_view name, Vec2 v) {
  glUniform2f(location(name), v.x, v.y);
}
void ShaderProgram::set(std::string_view name, Vec3 v) {
  glUniform3f(location(name), v.x, v.y, v.z);
}
void ShaderProgram::set(std::string_view name, Vec4 v) {
  glUniform4f(location(name), v.x, v.y, v.z, v.w);
}
// GL_FALSE means no transposing: the floats in `m` are read column by column.
void ShaderProgram::set(std::string_view name, const Mat4& m) {
  glUniformMatrix4fv(location(name), 1, GL_FALSE, m.m);
}

void ShaderProgram::set(std::string_view name, std::span<const Mat4> values) {
  // An empty span has no first element to take the address from.
  if (values.empty()) return;
  // The span is passed as one run of floats, so a matrix may hold nothing beyond its 16.
  static_assert(sizeof(Mat4) == 16 * sizeof(float));
  glUniformMatrix4fv(location(name), static_cast<GLsizei>(values.size()), GL_FALSE, values[0].m);
}

}  // namespace hs::desktop
