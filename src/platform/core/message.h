#pragma once
// Values carried by messages sent by name ("ApplyDamage", 10.0f).
#include <string>
#include <variant>

#include "platform/core/math.h"

namespace hs {

class MessageArg {
 public:
  MessageArg() = default;
  MessageArg(float v) : value_(v) {}
  MessageArg(double v) : value_(static_cast<float>(v)) {}
  MessageArg(int v) : value_(v) {}
  MessageArg(bool v) : value_(v) {}
  MessageArg(const char* v) : value_(std::string(v)) {}
  MessageArg(std::string v) : value_(std::move(v)) {}
  MessageArg(Vec3 v) : value_(v) {}

  bool empty() const { return std::holds_alternative<std::monostate>(value_); }
  // Numbers convert between int and float, as a receiver of either would expect.
  float as_float() const;
  int as_int() const;
  bool as_bool() const;
  std::string as_string() const;
  Vec3 as_vec3() const;

 private:
  std::variant<std::monostate, float, int, bool, std::string, Vec3> value_;
};

}  // namespace hs
