/*
 * Reads a MessageArg as the type the receiver asks for: numbers and bools convert, and a mismatch
 * or an empty argument gives zero, false or an empty value instead of failing.
 */
#include "platform/core/message.h"

namespace hs {

float MessageArg::as_float() const {
  if (auto* f = std::get_if<float>(&value_)) return *f;
  if (auto* i = std::get_if<int>(&value_)) return static_cast<float>(*i);
  if (auto* b = std::get_if<bool>(&value_)) return *b ? 1.0f : 0.0f;
  return 0.0f;
}

int MessageArg::as_int() const {
  if (auto* i = std::get_if<int>(&value_)) return *i;
  if (auto* f = std::get_if<float>(&value_)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
  return 0;
}

bool MessageArg::as_bool() const {
  if (auto* b = std::get_if<bool>(&value_)) return *b;
  // Goes through as_int, so 0.5f truncates to 0 and reads as false.
  return as_int() != 0;
}

std::string MessageArg::as_string() const {
  if (auto* s = std::get_if<std::string>(&value_)) return *s;
  return {};
}

Vec3 MessageArg::as_vec3() const {
  if (auto* v = std::get_if<Vec3>(&value_)) return *v;
  return {};
}

}  // namespace hs
