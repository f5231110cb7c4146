#include "ads/config/AdConfigCheck.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ads/config/AdIDs.h"
#include "ads/config/ReaderXMLController.h"
#include "ads/config/StringCipher.h"
#include "platform/services/device.h"
#include "platform/services/files.h"
#include "platform/core/run_state.h"

namespace {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string json_array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + json_string(items[i]);
  return out + "]";
}

// Members of one JSON object, written one per line.
class JsonObject {
 public:
  explicit JsonObject(std::string indent) : indent_(std::move(indent)) {}
  void add(std::string_view name, const std::string& raw_value) {
    body_ += (body_.empty() ? "" : ",\n") + indent_ + "  " + json_string(name) + ": " + raw_value;
  }
  std::string str() const { return "{\n" + body_ + "\n" + indent_ + "}"; }

 private:
  std::string indent_;
  std::string body_;
};

std::string ad_ids_json() {
  JsonObject o("  ");
  for (const auto& s : AdIDs::id_slots())
    o.add(s.name, s.slot->get() ? json_string(*s.slot->get()) : "null");
  for (const auto& t : AdIDs::texts()) o.add(t.name, json_string(t.value->get()));
  for (const auto& f : AdIDs::flags()) o.add(f.name, f.value->get() ? "true" : "false");
  for (const auto& l : AdIDs::lists()) o.add(l.name, json_array(l.value->get()));
  return o.str();
}

std::string order_lists_json() {
  std::string out = "[";
  for (std::int32_t order = 0; order < AdOrders::Count; ++order)
    out += std::string(order ? ",\n    " : "\n    ") +
           json_array(ReaderXMLController::adorderhandler.get().tokens(order));
  return out + "\n  ]";
}

std::string reader_json(ReaderXMLData& reader) {
  JsonObject o("  ");
  o.add("checkAdmob", reader.checkAdmob ? "true" : "false");
  o.add("Game_UR", json_string(reader.Game_UR));
  o.add("Account_UR", json_string(reader.Account_UR));
  static constexpr std::string_view kFullscreen[] = {"Fullscreen_AdA", "Fullscreen_AdB",
                                                     "Fullscreen_AdC", "Fullscreen_AdD",
                                                     "Fullscreen_AdE", "Fullscreen_AdF"};
  static constexpr std::string_view kIcons[] = {"ICON_AdA", "ICON_AdB", "ICON_AdC", "ICON_AdD",
                                                "ICON_AdE", "ICON_AdF", "ICON_AdG", "ICON_AdH",
                                                "ICON_AdI", "ICON_AdJ"};
  auto fullscreen = reader.fullscreen_links();
  for (std::size_t i = 0; i < fullscreen.size(); ++i)
    o.add(kFullscreen[i], json_string(*fullscreen[i]));
  auto icons = reader.icon_links();
  for (std::size_t i = 0; i < icons.size(); ++i) o.add(kIcons[i], json_string(*icons[i]));
  return o.str();
}

}  // namespace

ConfigFileText read_config_file(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return {false, {}, ec.message()};
  if (size > StringCipher::max_envelope_size)
    return {false, {}, "too large for a configuration file (" + std::to_string(size) + " bytes)"};
  hs::TextResult read = hs::read_text(path);
  if (!read) return {false, {}, read.error};
  return {true, std::move(read.value), {}};
}

namespace {

// The networks with adapters, by the prefix of their slot names.
struct NetworkSlots {
  std::string_view token;
  std::string_view prefix;
};
constexpr NetworkSlots kNetworks[] = {{"admob", "Admob"}, {"fb", "FB_"}, {"unityad", "UnityId"}};

void warn_networks_without_ids(XMLType stage, std::vector<std::string>& warnings) {
  for (const NetworkSlots& network : kNetworks) {
    bool any = false;
    for (const AdIDs::NamedSlot& s : AdIDs::id_slots())
      if (s.name.rfind(network.prefix, 0) == 0 && !AdIDs::text(*s.slot).empty()) any = true;
    if (!any)
      warnings.push_back("stage " + std::string(xml_type_name(stage)) + " leaves network \"" +
                         std::string(network.token) + "\" without ids");
  }
}

}  // namespace

AdConfigCheckReport run_ad_config_check(const AdConfigCheckInput& input) {
  hs::reset_run_state();
  if (!input.installed.empty()) {
    hs::set_platform_kind(hs::PlatformKind::android);
    hs::android::set_installed_packages(input.installed);
  }
  ReaderXMLData reader;
  reader.encryption_password = input.password;
  // What the reader sets when it starts.
  AdIDs::icon_linkKey = std::string("#icon");
  AdIDs::fullinters_linkKey = std::string("%fulladd");

  struct Stage {
    XMLType type;
    const std::optional<std::string>* file;
  };
  const std::optional<std::string> local = input.local_file;
  const Stage stages[] = {{XMLType::local, &local},
                          {XMLType::Acount, &input.account_file},
                          {XMLType::Global, &input.global_file}};
  std::vector<std::string> applied;
  std::vector<std::string> warnings;
  std::string error_json;
  for (const Stage& stage : stages) {
    if (!*stage.file) continue;
    const std::string& path = **stage.file;
    reader.type_xml = stage.type;
    reader.xmlpath = path;
    std::string reason;
    if (ConfigFileText file = read_config_file(path); !file.ok) {
      reason = file.error;
    } else if (ConfigApplyResult result = reader.apply_envelope(file.text); !result) {
      reason = result.error;
    }
    if (!reason.empty()) {
      JsonObject e("  ");
      e.add("file", json_string(path));
      e.add("stage", json_string(xml_type_name(stage.type)));
      e.add("reason", json_string(reason));
      error_json = e.str();
      break;
    }
    applied.emplace_back(xml_type_name(stage.type));
    if (stage.type == XMLType::Global) AdIDs::is_ParsingDone = true;
    // The account stage sets no identifiers.
    if (stage.type != XMLType::Acount) warn_networks_without_ids(stage.type, warnings);
  }

  JsonObject root("");
  root.add("AdIDs", ad_ids_json());
  root.add("order_lists", order_lists_json());
  root.add("reader", reader_json(reader));
  root.add("stages", json_array(applied));
  if (!error_json.empty()) root.add("error", error_json);
  return {error_json.empty(), root.str() + "\n", std::move(warnings)};
}
