// The desktop stand-in for the Android runtime. It knows the few platform classes the game
// uses, answers the installed-package query from a setting, and records started activities
// (share intents). Everything else fails as the real runtime would: with an exception text.
#include <functional>

#include "platform/services/device.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace hs::android {
namespace {

// These names serve both as keys of the class table and as the class name stored in each object
// made here. `call` finds an object's methods through that name, so the two uses must stay
// identical.
constexpr std::string_view kActivity = "android.app.Activity";
constexpr std::string_view kIntent = "android.content.Intent";
constexpr std::string_view kPackageManager = "android.content.pm.PackageManager";
constexpr std::string_view kPackageInfo = "android.content.pm.PackageInfo";

// The activity starts out null and is created when `get_static` is first asked for it.
struct BridgeState {
  RunValue<std::vector<std::string>> installed{{}};
  RunValue<std::vector<StartedActivity>> started{{}};
  RunValue<ObjectRef> activity{nullptr};
};

BridgeState& state() {
  static BridgeState s;
  return s;
}

// The kinds a signature can ask for. Booleans and doubles have no entry, so a call passing one
// matches no signature.
enum class Arg { string, integer, object };

using Method = std::function<Result(const ObjectRef& self, const std::vector<Value>& args)>;

// `call` checks the arguments against the signature before running the body, so bodies index
// `args` and read values without testing them again.
struct MethodDef {
  std::vector<Arg> signature;
  Method body;
};

// std::less<> lets the maps be searched with a string_view without building a string. Methods are
// keyed by name alone, so a class holds one signature per name and no overloads.
struct ClassDef {
  bool constructible = false;
  std::map<std::string, Value, std::less<>> statics;
  std::map<std::string, MethodDef, std::less<>> methods;
};

const char* arg_name(Arg a) {
  switch (a) {
    case Arg::string:
      return "String";
    case Arg::integer:
      return "int";
    case Arg::object:
      return "Object";
  }
  return "?";
}

// Count and kinds must agree exactly, with no conversion: a string and an int fit getPackageInfo,
// a string and a bool do not. A null object is refused as well, because is_object() requires a
// non-null pointer.
bool matches(const std::vector<Arg>& signature, const std::vector<Value>& args) {
  if (signature.size() != args.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool ok = (signature[i] == Arg::string && args[i].is_string()) ||
                    (signature[i] == Arg::integer && args[i].is_int()) ||
                    (signature[i] == Arg::object && args[i].is_object());
    if (!ok) return false;
  }
  return true;
}

std::string describe_args(const std::vector<Value>& args) {
  std::string out;
  for (const Value& a : args) out += (out.empty() ? "" : ", ") + a.describe();
  return out;
}

// Does not look at `constructible`. This is how activities, package managers and package infos
// come to exist although `new_object` refuses them.
ObjectRef make(std::string_view class_name) {
  return std::make_shared<Object>(std::string(class_name));
}

// Intent setters return the intent itself, as the platform's do.
MethodDef intent_setter(std::vector<Arg> signature,
                        std::function<void(Object&, const std::vector<Value>&)> set) {
  // The setter is moved into the closure, which lives on in the static class table after this
  // function returns.
  return {std::move(signature),
          [set = std::move(set)](const ObjectRef& self, const std::vector<Value>& args) {
            set(*self, args);
            // The result shares the same object, so chained calls all change one intent.
            return Result::success(Value(self));
          }};
}

// Last step of a share: the game creates an intent, fills it through the setters and passes it to
// the activity. The intent's fields are copied into a plain record, so later changes to the intent
// do not alter what was recorded.
Result start_activity(const ObjectRef&, const std::vector<Value>& args) {
  const ObjectRef intent = args[0].as_object();
  // The signature only guarantees some non-null object, so the class has to be checked here.
  if (intent->class_name() != kIntent) {
    return Result::failure("java.lang.ClassCastException: " + intent->class_name() + " is not " +
                           std::string(kIntent));
  }
  StartedActivity started;
  for (const auto& [name, value] : intent->fields()) {
    if (name == "action") {
      started.action = value.as_string();
    } else if (name == "type") {
      started.type = value.as_string();
    } else if (name.rfind("extra:", 0) == 0) {
      // Six is the length of "extra:". The field "extra:android.intent.extra.TEXT" is recorded
      // under "android.intent.extra.TEXT".
      started.extras[name.substr(6)] = value.as_string();
    }
  }
  std::string line = "android: startActivity action=" + started.action + " type=" + started.type;
  for (const auto& [key, text] : started.extras) line += " " + key + "=\"" + text + "\"";
  log_info(line);
  // Must come after the log line is built, since the move empties `started`.
  state().started.ref().push_back(std::move(started));
  return Result::success();
}

// The name must equal an installed entry exactly, including case. The integer argument is required
// by the signature but does not influence the answer.
Result get_package_info(const ObjectRef&, const std::vector<Value>& args) {
  const std::string& name = args[0].as_string();
  const auto& installed = state().installed.get();
  if (std::find(installed.begin(), installed.end(), name) == installed.end()) {
    return Result::failure("android.content.pm.PackageManager$NameNotFoundException: " + name);
  }
  ObjectRef info = make(kPackageInfo);
  info->fields()["packageName"] = name;
  return Result::success(Value(info));
}

// Built once on first use and constant afterwards. Anything that changes during a run belongs in
// BridgeState, because a run reset does not touch this table.
const std::map<std::string, ClassDef, std::less<>>& classes() {
  static const std::map<std::string, ClassDef, std::less<>> table = [] {
    std::map<std::string, ClassDef, std::less<>> t;
    // The empty entry still matters: with it an unknown field of this class is reported as a
    // missing field, not as a missing class.
    t[std::string(player_class)] = ClassDef{};  // its one static field is made per run
    ClassDef& activity = t[std::string(kActivity)];
    activity.methods["getPackageManager"] = {{}, [](const ObjectRef&, const std::vector<Value>&) {
                                               return Result::success(Value(make(kPackageManager)));
                                             }};
    activity.methods["startActivity"] = {{Arg::object}, &start_activity};
    t[std::string(kPackageManager)].methods["getPackageInfo"] = {{Arg::string, Arg::integer},
                                                                 &get_package_info};
    t[std::string(kPackageInfo)] = ClassDef{};
    ClassDef& intent = t[std::string(kIntent)];
    // The one class the game can create through `new_object`; the others are reached through
    // static fields or method results.
    intent.constructible = true;
    intent.statics["ACTION_SEND"] = "android.intent.action.SEND";
    intent.statics["EXTRA_TEXT"] = "android.intent.extra.TEXT";
    intent.methods["setAction"] = intent_setter(
        {Arg::string}, [](Object& o, const std::vector<Value>& a) { o.fields()["action"] = a[0]; });
    intent.methods["setType"] = intent_setter(
        {Arg::string}, [](Object& o, const std::vector<Value>& a) { o.fields()["type"] = a[0]; });
    intent.methods["putExtra"] =
        intent_setter({Arg::string, Arg::string}, [](Object& o, const std::vector<Value>& a) {
          // The prefix keeps extras apart from the intent's own fields, so an extra named "action"
          // cannot overwrite the action. Putting the same name again replaces the earlier text.
          o.fields()["extra:" + a[0].as_string()] = a[1];
        });
    return t;
  }();
  return table;
}

// The pointer stays valid for the rest of the program, as the table is static and never modified.
const ClassDef* find_class(std::string_view name) {
  const auto it = classes().find(name);
  return it == classes().end() ? nullptr : &it->second;
}

std::string class_not_found(std::string_view name) {
  return "java.lang.ClassNotFoundException: " + std::string(name);
}

}  // namespace

// Null has two forms: a default-made Value and one holding an empty ObjectRef.
bool Value::is_null() const {
  return std::holds_alternative<std::monostate>(data_) ||
         (std::holds_alternative<ObjectRef>(data_) && !std::get<ObjectRef>(data_));
}

// Returning a reference needs an object that outlives the call, hence the static empty string for
// values of other kinds.
const std::string& Value::as_string() const {
  static const std::string empty;
  return is_string() ? std::get<std::string>(data_) : empty;
}

// Null is handled first, so the final line is left with a non-null object and can dereference it.
// Strings are quoted, which tells "1" from 1 in error texts.
std::string Value::describe() const {
  if (is_null()) return "null";
  if (is_bool()) return as_bool() ? "true" : "false";
  if (is_int()) return std::to_string(as_int());
  if (std::holds_alternative<double>(data_)) return std::to_string(std::get<double>(data_));
  if (is_string()) return "\"" + as_string() + "\"";
  return as_object()->class_name();
}

Result new_object(std::string_view class_name, const std::vector<Value>& args) {
  const ClassDef* def = find_class(class_name);
  if (def == nullptr) return Result::failure(class_not_found(class_name));
  // Constructors take no arguments here; passing any is reported the same way as a class that
  // cannot be constructed.
  if (!def->constructible || !args.empty()) {
    return Result::failure("java.lang.NoSuchMethodException: no constructor " +
                           std::string(class_name) + "(" + describe_args(args) + ")");
  }
  return Result::success(Value(make(class_name)));
}

Result get_static(std::string_view class_name, std::string_view field) {
  const ClassDef* def = find_class(class_name);
  if (def == nullptr) return Result::failure(class_not_found(class_name));
  if (class_name == player_class && field == "currentActivity") {
    // Later requests in the same run get this same object, so fields set on it persist between
    // them.
    if (!state().activity.get()) state().activity = make(kActivity);
    return Result::success(Value(state().activity.get()));
  }
  const auto it = def->statics.find(field);
  if (it == def->statics.end()) {
    return Result::failure("java.lang.NoSuchFieldError: no static field '" + std::string(field) +
                           "' in " + std::string(class_name));
  }
  return Result::success(it->second);
}

// Checks run from the target to its class, the method name and the arguments, and each failure
// returns its own text without running the body. A target that is not an object, such as a string,
// is treated like null because as_object() gives nullptr for it.
Result call(const Value& target, std::string_view method, const std::vector<Value>& args) {
  const ObjectRef self = target.as_object();
  if (!self) {
    return Result::failure("java.lang.NullPointerException: " + std::string(method) +
                           " called on null");
  }
  const ClassDef* def = find_class(self->class_name());
  const auto no_method = [&] {
    return Result::failure("java.lang.NoSuchMethodError: no method '" + std::string(method) +
                           "' in " + self->class_name());
  };
  if (def == nullptr) return no_method();
  const auto it = def->methods.find(method);
  if (it == def->methods.end()) return no_method();
  // The text shows both sides: getPackageInfo called with one string reports "String, int" as
  // expected, followed by the values actually passed.
  if (!matches(it->second.signature, args)) {
    std::string expected;
    for (Arg a : it->second.signature)
      expected += (expected.empty() ? "" : ", ") + std::string(arg_name(a));
    return Result::failure("java.lang.NoSuchMethodError: " + self->class_name() + "." +
                           std::string(method) + "(" + expected + ") called with (" +
                           describe_args(args) + ")");
  }
  return it->second.body(self, args);
}

Result current_activity() {
  return get_static(player_class, "currentActivity");
}

// Replaces the whole list; packages from an earlier call are not kept.
void set_installed_packages(std::vector<std::string> packages) {
  state().installed = std::move(packages);
}
const std::vector<std::string>& installed_packages() {
  return state().installed.get();
}
const std::vector<StartedActivity>& started_activities() {
  return state().started.get();
}

}  // namespace hs::android
