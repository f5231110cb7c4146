#pragma once
// What the game asks of the device it runs on: the platform kind, the app's package
// identifier, opening a URI in the system, internet reachability, and a small bridge to the
// Android runtime (create platform objects by class name, call methods by name, read static
// fields). On the desktop every one of these is answered by a local stand-in that logs and
// records what was asked, so tests and the headless autoplay can check it.
//
// All settings here are run values: reset_run_state() puts them back to their defaults
// (desktop, nothing installed, reachability measured, nothing recorded).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hs {

// --- Platform kind and package ---------------------------------------------------------------

enum class PlatformKind { desktop, android };

PlatformKind platform_kind();
bool is_android();
void set_platform_kind(PlatformKind kind);
// The value of `--platform`: "android" or "desktop". Anything else is refused (false).
bool set_platform_kind_from_option(std::string_view value);

const std::string& package_identifier();
void set_package_identifier(std::string identifier);

// --- Opening URIs ----------------------------------------------------------------------------

struct OpenedUri {
  std::string requested;  // as the game asked
  std::string target;     // what is opened (store links become the store's web address)
  bool accepted = false;  // false: refused, nothing opened
};

// Opens an http, https or market URI in the system. Every request is logged and recorded;
// other schemes, malformed store links, control characters and web addresses with spaces are
// refused. "market://details?id=P" and "market://search?q=pub:N" open the store's web pages
// (P and N percent-encoded, so a publisher name may hold spaces).
// Returns whether the URI was accepted.
bool open_uri(std::string_view uri);
// The store's web address for a market link; none if it is not one of the two forms.
std::optional<std::string> market_web_address(std::string_view uri);
const std::vector<OpenedUri>& opened_uris();

// How an accepted address reaches the system: the argument vector of the program to run
// (no shell is ever involved). By default nothing is launched; the desktop program turns
// launching on when it has a display, and tests install a recorder instead.
using UriLauncher = std::function<void(const std::vector<std::string>& argv)>;
void set_uri_launcher(UriLauncher launcher);
// Launcher that runs `xdg-open URI` through fork/execvp without waiting for it.
UriLauncher xdg_open_launcher();
// True when an X11 or Wayland display is named in the environment.
bool has_display();

// --- Internet reachability -------------------------------------------------------------------

enum class Reachability { not_reachable, carrier_data, local_area_network };

// Measured afresh on each call: a network interface other than loopback that is up, running
// and has a routable address counts as a local area network. A forced value wins.
Reachability internet_reachability();
bool is_online();
// Forces reachability on (local area network) or off; nullopt measures again.
void force_internet(std::optional<bool> online);

// --- Bridge to the Android runtime -----------------------------------------------------------

namespace android {

class Object;
using ObjectRef = std::shared_ptr<Object>;

// A value passed to or returned from the runtime.
class Value {
 public:
  Value() = default;
  Value(bool v) : data_(v) {}
  Value(int v) : data_(std::int64_t{v}) {}
  Value(std::int64_t v) : data_(v) {}
  Value(double v) : data_(v) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(ObjectRef v) : data_(std::move(v)) {}

  bool is_null() const;
  bool is_bool() const { return std::holds_alternative<bool>(data_); }
  bool is_int() const { return std::holds_alternative<std::int64_t>(data_); }
  bool is_string() const { return std::holds_alternative<std::string>(data_); }
  bool is_object() const {
    return std::holds_alternative<ObjectRef>(data_) && std::get<ObjectRef>(data_);
  }

  bool as_bool() const { return is_bool() && std::get<bool>(data_); }
  std::int64_t as_int() const { return is_int() ? std::get<std::int64_t>(data_) : 0; }
  const std::string& as_string() const;
  ObjectRef as_object() const { return is_object() ? std::get<ObjectRef>(data_) : nullptr; }
  // For log lines and error texts.
  std::string describe() const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectRef> data_;
};

// A platform object: its class and the fields the stand-in keeps for it.
class Object {
 public:
  explicit Object(std::string class_name) : class_name_(std::move(class_name)) {}
  const std::string& class_name() const { return class_name_; }
  std::map<std::string, Value>& fields() { return fields_; }
  const std::map<std::string, Value>& fields() const { return fields_; }

 private:
  std::string class_name_;
  std::map<std::string, Value> fields_;
};

struct Result {
  bool ok = false;
  Value value;
  std::string error;  // the runtime's exception text when not ok

  static Result success(Value v = {}) { return {true, std::move(v), {}}; }
  static Result failure(std::string e) { return {false, {}, std::move(e)}; }
  explicit operator bool() const { return ok; }
};

// The engine's player class, whose static field "currentActivity" is the running activity.
inline constexpr std::string_view player_class = "org.huntscope.engine.GamePlayer";

Result new_object(std::string_view class_name, const std::vector<Value>& args = {});
Result get_static(std::string_view class_name, std::string_view field);
Result call(const Value& target, std::string_view method, const std::vector<Value>& args = {});
// get_static(player_class, "currentActivity").
Result current_activity();

// Desktop stand-in settings and records.
void set_installed_packages(std::vector<std::string> packages);
const std::vector<std::string>& installed_packages();

struct StartedActivity {
  std::string action;
  std::string type;
  std::map<std::string, std::string> extras;
};
const std::vector<StartedActivity>& started_activities();

}  // namespace android
}  // namespace hs
