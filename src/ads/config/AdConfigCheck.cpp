/*
 * Applies up to three configuration files through one ReaderXMLData and turns what they leave
 * behind into a JSON report. Identifiers and order lists sit in state shared across the program,
 * so the run state is reset first and the report is read back from the AdIDs store, the order
 * handler and the reader once the chain has ended. A file that cannot be read or applied stops the
 * chain, but the report is still built, with the error added to it.
 */
#include "ads/config/AdConfigCheck.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "ads/config/AdIDs.h"
#include "ads/config/ReaderXMLController.h"
#include "ads/config/StringCipher.h"
#include "platform/core/run_state.h"
#include "platform/services/device.h"
#include "platform/services/files.h"

namespace {

// Members keep the order they are added in, so the report reads as the reader's fields do.
using Json = nlohmann::ordered_json;

Json ad_ids_json() {
  Json o = Json::object();
  // A slot that holds no value is written as null, which keeps it apart from one holding an empty
  // text, written as "".
  for (const auto& s : AdIDs::id_slots())
    o[std::string(s.name)] = s.slot->get() ? Json(*s.slot->get()) : Json(nullptr);
  for (const auto& t : AdIDs::texts()) o[std::string(t.name)] = t.value->get();
  for (const auto& f : AdIDs::flags()) o[std::string(f.name)] = f.value->get();
  for (const auto& l : AdIDs::lists()) o[std::string(l.name)] = l.value->get();
  return o;
}

Json order_lists_json() {
  Json out = Json::array();
  // The order number is not written out: a list's position in the array is its order, so none may
  // be skipped.
  for (std::int32_t order = 0; order < AdOrders::Count; ++order)
    out.push_back(ReaderXMLController::adorderhandler.get().tokens(order));
  return out;
}

Json reader_json(ReaderXMLData& reader) {
  Json o = Json::object();
  o["checkAdmob"] = reader.checkAdmob;
  o["Game_UR"] = reader.Game_UR;
  o["Account_UR"] = reader.Account_UR;
  // Names pair with links by index alone and the loop runs to the number of links, so a link added
  // to the reader needs its name here at the same position.
  static constexpr std::string_view kFullscreen[] = {"Fullscreen_AdA", "Fullscreen_AdB",
                                                     "Fullscreen_AdC", "Fullscreen_AdD",
                                                     "Fullscreen_AdE", "Fullscreen_AdF"};
  static constexpr std::string_view kIcons[] = {"ICON_AdA", "ICON_AdB", "ICON_AdC", "ICON_AdD",
                                                "ICON_AdE", "ICON_AdF", "ICON_AdG", "ICON_AdH",
                                                "ICON_AdI", "ICON_AdJ"};
  auto fullscreen = reader.fullscreen_links();
  for (std::size_t i = 0; i < fullscreen.size(); ++i)
    o[std::string(kFullscreen[i])] = *fullscreen[i];
  auto icons = reader.icon_links();
  for (std::size_t i = 0; i < icons.size(); ++i) o[std::string(kIcons[i])] = *icons[i];
  return o;
}

}  // namespace

ConfigFileText read_config_file(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return {false, {}, ec.message()};
  // The size is checked before anything is read, so an oversized file is never loaded; one of
  // exactly the limit still passes.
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

// Judges the whole store as it stands after the stage, not only what that stage set. One non-empty
// slot whose name starts with the prefix is enough to keep a network quiet.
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
  // Wrapped so that the mandatory local file fits the same pointer as the two optional ones; it
  // must outlive the stages array, which points at it.
  const std::optional<std::string> local = input.local_file;
  const Stage stages[] = {{XMLType::local, &local},
                          {XMLType::Acount, &input.account_file},
                          {XMLType::Global, &input.global_file}};
  std::vector<std::string> applied;
  std::vector<std::string> warnings;
  Json error;
  for (const Stage& stage : stages) {
    // A file that was not given skips its stage without ending the chain.
    if (!*stage.file) continue;
    const std::string& path = **stage.file;
    reader.type_xml = stage.type;
    reader.xmlpath = path;
    std::string reason;
    // Success is told below by the empty reason, so a failed read or apply has to bring a text.
    // The file stays in scope for the second branch, which runs only if reading worked.
    if (ConfigFileText file = read_config_file(path); !file.ok) {
      reason = file.error;
    } else if (ConfigApplyResult result = reader.apply_envelope(file.text); !result) {
      reason = result.error;
    }
    if (!reason.empty()) {
      error = {{"file", path}, {"stage", xml_type_name(stage.type)}, {"reason", reason}};
      break;
    }
    applied.emplace_back(xml_type_name(stage.type));
    if (stage.type == XMLType::Global) AdIDs::is_ParsingDone = true;
    // The account stage sets no identifiers.
    if (stage.type != XMLType::Acount) warn_networks_without_ids(stage.type, warnings);
  }

  Json root = Json::object();
  root["AdIDs"] = ad_ids_json();
  root["order_lists"] = order_lists_json();
  root["reader"] = reader_json(reader);
  root["stages"] = applied;
  // The error stays null unless a stage failed, and that same test gives the report's ok.
  if (!error.is_null()) root["error"] = error;
  // A file name or reason that is not UTF-8 is shown with replacement characters rather
  // than ending the report.
  return {error.is_null(), root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n",
          std::move(warnings)};
}
