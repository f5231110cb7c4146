/*
 * Holds the device settings for the current run and answers the game's questions from them. An
 * address to open is first checked, then written to the log and to the run's record, and only then
 * handed to the launcher if one is installed. Store links are rewritten to web addresses on the
 * way, so the launcher receives http or https targets only. Reachability comes from a forced
 * setting when there is one and otherwise from a fresh scan of the network interfaces.
 */
#include "platform/services/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace hs {
namespace {

struct DeviceState {
  RunValue<PlatformKind> kind{PlatformKind::desktop};
  RunValue<std::string> package{std::string("org.huntscope.game")};
  RunValue<std::vector<OpenedUri>> opened{{}};
  RunValue<int> forced_online{-1};  // -1 measure, 0 off, 1 on
};

// A function-local static is built on first use, so code running during static initialisation of
// another source file can call this.
DeviceState& state() {
  static DeviceState s;
  return s;
}

// The launcher outlives run resets on purpose: the program chooses it once at start-up.
UriLauncher& launcher() {
  static UriLauncher l;
  return l;
}

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char can hold for bytes from 0x80 up.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Percent-encodes everything but RFC 3986's unreserved characters, so a package or publisher
// name can never change the shape of the store address.
std::string percent_encode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits pick the first digit and the low four the second: '&' is 0x26 and
      // becomes "%26". Text in UTF-8 is encoded byte by byte, so a two-byte letter yields two
      // escapes.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Covers 0x00 to 0x1F and 0x7F. Bytes from 0x80 up pass, so UTF-8 text is not rejected here.
bool has_control_characters(std::string_view uri) {
  return std::any_of(uri.begin(), uri.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

void record(std::string_view requested, std::string target, bool accepted) {
  state().opened.ref().push_back({std::string(requested), std::move(target), accepted});
}

}  // namespace

// --- Platform kind and package ---------------------------------------------------------------

PlatformKind platform_kind() {
  return state().kind;
}
bool is_android() {
  return platform_kind() == PlatformKind::android;
}
void set_platform_kind(PlatformKind kind) {
  state().kind = kind;
}

// Case is ignored, so "Android" works too. A refused value leaves the current kind as it was.
bool set_platform_kind_from_option(std::string_view value) {
  const std::string v = lower(value);
  if (v == "android") {
    set_platform_kind(PlatformKind::android);
  } else if (v == "desktop") {
    set_platform_kind(PlatformKind::desktop);
  } else {
    return false;
  }
  return true;
}

const std::string& package_identifier() {
  return state().package.get();
}
void set_package_identifier(std::string identifier) {
  state().package = std::move(identifier);
}

// --- Opening URIs ----------------------------------------------------------------------------

std::optional<std::string> market_web_address(std::string_view uri) {
  constexpr std::string_view details = "market://details?id=";
  constexpr std::string_view search = "market://search?q=pub:";
  // Only a lowered copy of the beginning is compared, which makes the prefix match ignore case.
  // The id or publisher is cut from the original text below and keeps its capitals.
  const std::string head = lower(uri.substr(0, std::max(details.size(), search.size())));
  if (head.rfind(details, 0) == 0 && uri.size() > details.size()) {
    return "https://play.google.com/store/apps/details?id=" +
           percent_encode(uri.substr(details.size()));
  }
  if (head.rfind(search, 0) == 0 && uri.size() > search.size()) {
    return "https://play.google.com/store/search?q=pub:" +
           percent_encode(uri.substr(search.size()));
  }
  return std::nullopt;
}

bool open_uri(std::string_view uri) {
  const auto colon = uri.find(':');
  // Without a colon the scheme stays empty and ends in the last branch, so the http branch can
  // rely on `colon` being a real position.
  const std::string scheme = colon == std::string_view::npos ? "" : lower(uri.substr(0, colon));
  std::string target;
  std::string refusal;
  if (has_control_characters(uri)) {
    refusal = "contains control characters";
  } else if (scheme == "http" || scheme == "https") {
    if (uri.substr(colon, 3) != "://" || uri.size() <= colon + 3) {
      refusal = "not a web address";
    } else if (uri.find(' ') != std::string_view::npos) {
      refusal = "contains spaces";
    } else {
      target = std::string(uri);
    }
  } else if (scheme == "market") {
    if (auto web = market_web_address(uri)) {
      target = *web;
    } else {
      refusal = "unknown store link";
    }
  } else {
    refusal = "scheme not allowed";
  }
  if (!refusal.empty()) {
    log_warning("open_uri refused (" + refusal + "): " + std::string(uri));
    record(uri, {}, false);
    return false;
  }
  log_info("open_uri: " + std::string(uri) + (target != uri ? " -> " + target : ""));
  record(uri, target, true);
  // Calling an empty std::function throws, hence the test. The request is already recorded by now,
  // so the record is the same with or without a launcher.
  if (launcher()) launcher()({"xdg-open", target});
  return true;
}

const std::vector<OpenedUri>& opened_uris() {
  return state().opened.get();
}

void set_uri_launcher(UriLauncher l) {
  launcher() = std::move(l);
}

// A variable that is set but empty counts as no display.
bool has_display() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

UriLauncher xdg_open_launcher() {
  return [](const std::vector<std::string>& args) {
    if (args.empty()) return;
    std::vector<char*> argv;
    // The pointers borrow the strings in `args`, which outlive the call, and the forked processes
    // see their own copy of that memory. execvp takes char* but does not modify the text.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Fork twice so the opener is adopted by init and never left as a zombie, and the game
    // waits only for the short-lived middle process.
    const pid_t child = fork();
    if (child < 0) {
      log_error("open_uri: could not start " + args[0]);
      return;
    }
    if (child == 0) {
      if (fork() == 0) {
        execvp(argv[0], argv.data());
        // Reached only if execvp fails. _exit skips exit handlers and stdio flushing, which would
        // otherwise run a second time in a copy of the game's process.
        _exit(127);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  };
}

// --- Internet reachability -------------------------------------------------------------------

namespace {

bool routable(const sockaddr* address) {
  if (address == nullptr) return false;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    // Converted to host order so the shifts read the leading parts of the address: 169.254.x.y
    // gives 0xA9FE after a shift by 16.
    const std::uint32_t a = ntohl(v4->sin_addr.s_addr);
    return (a >> 24) != 127 && (a >> 16) != 0xA9FE && a != 0;  // not loopback, link-local, any
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    const auto& b = v6->sin6_addr.s6_addr;
    // Link-local is fe80::/10, so only the top two bits of the second byte count; fe80 up to febf
    // match.
    const bool link_local = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;
    return !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr) && !link_local &&
           !IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr);
  }
  return false;
}

}  // namespace

Reachability internet_reachability() {
  const int forced = state().forced_online;
  if (forced >= 0)
    return forced == 1 ? Reachability::local_area_network : Reachability::not_reachable;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::not_reachable;
  bool found = false;
  // The list holds an entry per address, so one interface can appear several times. The scan stops
  // at the first usable entry, and `routable` accepts the null address some entries carry.
  for (ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
    const unsigned flags = i->ifa_flags;
    found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
            routable(i->ifa_addr);
  }
  freeifaddrs(list);
  return found ? Reachability::local_area_network : Reachability::not_reachable;
}

bool is_online() {
  return internet_reachability() != Reachability::not_reachable;
}

// Maps the optional to the stored number: true gives 1, false gives 0 and nullopt gives -1.
void force_internet(std::optional<bool> online) {
  state().forced_online = online.has_value() ? (*online ? 1 : 0) : -1;
}

}  // namespace hs
