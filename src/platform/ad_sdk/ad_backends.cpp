// The two ad backends (desktop sandbox, scripted test fake), the sandbox's settings and the
// backend the game uses.
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"
#include "platform/services/files.h"

namespace hs::ads {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The number has to fill the whole text: "0.5" parses, while "0.5x" stops early and empty text
// fails outright, and both come back as nullopt.
std::optional<double> parse_number(std::string_view text) {
  double value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// These spellings have to match network_token(), because fill_rate() and load_latency() look
// settings up under the names it returns.
bool is_network_token(std::string_view t) {
  return t == "admob" || t == "fb" || t == "unityad";
}

bool is_kind_name(std::string_view k) {
  return k == "interstitial" || k == "rewarded" || k == "rewarded_interstitial" || k == "banner" ||
         k == "rectangle";
}

// Empty text passes, so callers test for emptiness themselves. Going through unsigned char keeps
// bytes above 127 inside the range the <cctype> functions accept.
bool all_of(std::string_view s, int (*pred)(int)) {
  for (unsigned char c : s)
    if (!pred(c)) return false;
  return true;
}

// Applies one `key=value` entry; returns the error text, empty when applied.
std::string apply_entry(SandboxSettings& s, std::string_view entry) {
  const auto eq = entry.find('=');
  if (eq == std::string_view::npos) return "expected key=value";
  const std::string_view key = trim(entry.substr(0, eq));
  const auto number = parse_number(trim(entry.substr(eq + 1)));
  if (!number) return "value is not a number";
  const double v = *number;
  const auto dot = key.find('.');
  const std::string_view head = key.substr(0, dot);
  const std::string_view tail =
      dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
  // "fill", "fb" and "fb.banner" are rates and must stay within 0 to 1. "fb.latency" is not one,
  // since latency is no ad kind, so it falls under the time rule and may be 2.5.
  const bool is_rate_key =
      key == "fill" || (is_network_token(head) && (tail.empty() || is_kind_name(tail)));
  if (is_rate_key && (v < 0.0 || v > 1.0)) return "fill rate must be between 0 and 1";
  if (!is_rate_key && v < 0.0) return "time must not be negative";
  if (key == "fill") {
    s.default_fill = v;
  } else if (key == "latency") {
    s.latency = v;
  } else if (key == "reward_seconds") {
    s.reward_seconds = v;
  } else if (is_network_token(head) && tail == "latency") {
    s.network_latency[std::string(head)] = v;
  } else if (is_rate_key) {
    // The key is stored whole, as "admob" or "admob.rewarded", which is the form fill_rate()
    // rebuilds for its lookup.
    s.fill[std::string(key)] = v;
  } else {
    return "unknown setting";
  }
  return {};
}

}  // namespace

// The most specific setting wins. With fill=1, fb=0.5 and fb.banner=0, a banner of the second
// network gets 0, its rewarded ads get 0.5 and the other networks get 1.
double SandboxSettings::fill_rate(Network network, AdKind kind) const {
  const std::string net(network_token(network));
  if (auto it = fill.find(net + "." + std::string(kind_name(kind))); it != fill.end())
    return it->second;
  if (auto it = fill.find(net); it != fill.end()) return it->second;
  return default_fill;
}

double SandboxSettings::load_latency(Network network) const {
  const auto it = network_latency.find(std::string(network_token(network)));
  return it != network_latency.end() ? it->second : latency;
}

// Entries apply in order, so a repeated key keeps its last value. The first bad entry ends the
// parse with ok unset, and the settings before it stay in the result; callers must test ok before
// using them.
SandboxSettingsResult parse_sandbox_settings(std::string_view text) {
  SandboxSettingsResult result;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    // The text is split at commas and newlines before the remark is cut, so a remark ends at the
    // next comma as well as at the end of its line.
    if (const auto hash = entry.find('#'); hash != std::string_view::npos)
      entry = entry.substr(0, hash);
    entry = trim(entry);
    if (!entry.empty()) {
      const std::string why = apply_entry(result.settings, entry);
      if (!why.empty()) {
        result.error = "ad sandbox setting \"" + quote_input(entry) + "\": " + why;
        return result;
      }
    }
    start = end + 1;
  }
  result.ok = true;
  return result;
}

SandboxSettingsResult load_sandbox_settings_file(const std::string& path) {
  // A settings file is a few lines; a larger one (or a device that never ends) is refused.
  constexpr TextLimits kLimits{.max_bytes = 64 * 1024, .max_lines = 1000, .max_line = 1024};
  const auto lines = read_lines(path, kLimits);
  if (!lines) return {false, {}, "cannot read ad sandbox settings file: " + lines.error};
  std::string text;
  // The newline goes back on because the parser separates entries by it; without it the end of one
  // line would run into the start of the next.
  for (const std::string& line : lines.value) text += line + "\n";
  return parse_sandbox_settings(text);
}

// A leading '@' names a settings file; anything else is parsed as the settings themselves, and an
// empty value leaves the defaults.
SandboxSettingsResult sandbox_settings_from_option(std::string_view value) {
  if (!value.empty() && value.front() == '@')
    return load_sandbox_settings_file(std::string(value.substr(1)));
  return parse_sandbox_settings(value);
}

// --- Unit identifier forms ------------------------------------------------------------------

std::optional<std::string> unit_id_problem(Network network, const std::string& id) {
  if (id.empty()) return "Invalid ad unit id: empty";
  switch (network) {
    // The lengths add up as 11 + 16 + 1 + 10 = 38, which puts the slash at index 27 and the unit
    // number at 28. The size test comes first so that the index and the substrings stay in bounds.
    case Network::first: {
      // An 11-character network prefix, a 16-digit publisher number, "/", a 10-digit unit number.
      const bool shaped = id.size() == 38 && id[27] == '/' &&
                          all_of(std::string_view(id).substr(0, 11),
                                 [](int c) { return (std::islower(c) || c == '-') ? 1 : 0; }) &&
                          all_of(std::string_view(id).substr(11, 16), std::isdigit) &&
                          all_of(std::string_view(id).substr(28), std::isdigit);
      if (!shaped)
        return "Invalid ad unit id: \"" + id + "\" is not of the form prefix-PUBLISHER/UNIT";
      return std::nullopt;
    }
    case Network::second:
    case Network::third: {
      const bool ok = id.size() <= 100 && all_of(id, [](int c) {
                        return (std::isalnum(c) || c == '_' || c == '-' || c == '#') ? 1 : 0;
                      });
      if (!ok) return "Invalid placement id: \"" + id + "\"";
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// --- Sandbox --------------------------------------------------------------------------------

AdSandbox::AdSandbox(SandboxSettings settings) : settings_(std::move(settings)) {}

// Called when a load is requested, not when its delay runs out. A malformed id fails before any
// random draw, so it leaves the game's sequence alone too.
LoadOutcome AdSandbox::decide_load(Network network, AdKind kind, const std::string& unit_id) {
  if (auto problem = unit_id_problem(network, unit_id)) return LoadOutcome::fail(*problem);
  const double rate = settings_.fill_rate(network, kind);
  // Draw only for rates strictly between 0 and 1, so full or no fill leaves the game's
  // random sequence alone.
  const bool filled = rate >= 1.0 || (rate > 0.0 && hs::random::value() < rate);
  return filled ? LoadOutcome::fill() : LoadOutcome::fail("No fill");
}

double AdSandbox::load_delay(Network network, AdKind) {
  return settings_.load_latency(network);
}

bool AdSandbox::accept_game_id(const std::string& game_id) const {
  return !game_id.empty() && game_id.size() <= 10 && all_of(game_id, std::isdigit);
}

// --- The installed backend ------------------------------------------------------------------

namespace {
RunValue<std::shared_ptr<AdBackend>>& installed() {
  static RunValue<std::shared_ptr<AdBackend>> backend{nullptr};
  return backend;
}

// Backend events wait in a queue until poll() runs, so reaching for a network also makes sure the
// engine has the system that polls. Without a current engine, whoever drives the backend has to
// poll it.
void ensure_polled() {
  if (Engine::has_current()) ensure_ad_system(Engine::current());
}
}  // namespace

// Creates the sandbox on first use, unlike installed_backend(), which may return null. The
// reference is good only while that backend stays installed, so fetch it again rather than keep
// it.
AdBackend& backend() {
  if (!installed().get()) installed() = std::make_shared<AdSandbox>();
  return *installed().get();
}

// Drops the slot's hold on the previous backend. If that was the last one, its destructor detaches
// the ads that adapters still keep.
void install_backend(std::shared_ptr<AdBackend> b) {
  installed() = std::move(b);
}
std::shared_ptr<AdBackend> installed_backend() {
  return installed().get();
}

FirstNetworkSdk& first_network() {
  ensure_polled();
  return backend().first();
}

SecondNetworkSdk& second_network() {
  ensure_polled();
  return backend().second();
}

ThirdNetworkSdk& third_network() {
  ensure_polled();
  return backend().third();
}

void AdSystem::on_poll(Engine& engine) {
  // Holding a shared pointer of its own keeps the backend alive through the poll, even if an ad
  // callback installs another one meanwhile.
  if (auto b = installed().get()) b->poll(engine.time().real_time);
}

void ensure_ad_system(Engine& engine) {
  if (engine.system<AdSystem>() == nullptr) engine.add_system(std::make_unique<AdSystem>());
}

}  // namespace hs::ads
