#include "ads/config/ReaderXMLData.h"

#include <set>
#include <utility>

#include "ads/config/AdConfigValues.h"
#include "ads/config/AdDefaults.h"
#include "ads/config/AdIDs.h"
#include "ads/config/ReaderXMLController.h"
#include "ads/config/StringCipher.h"
#include "platform/core/log.h"

namespace {

struct IdAttribute {
  const char* attribute;
  AdIdSlot* slot;
  std::string_view fallback;  // the built-in default, or empty text
};

// First network, third network and the two adapter-less networks: a missing attribute
// restores the built-in default, so a later file cannot keep an earlier file's value by
// leaving it out.
const std::array<IdAttribute, 16>& default_id_attributes() {
  using namespace AdDefaults;
  static const std::array<IdAttribute, 16> table = {{
      {"AdmbBan_ID", &AdIDs::Admobbanner, Admobbanner},
      {"AdmbBan_2ID", &AdIDs::Admobbanner2, Admobbanner2},
      {"AdmbBan_3ID", &AdIDs::Admobbanner3, Admobbanner3},
      {"AdmbRec_ID", &AdIDs::AdmobRec, AdmobRec},
      {"AdmbRec_2ID", &AdIDs::AdmobRec2, AdmobRec2},
      {"AdmbRec_3ID", &AdIDs::AdmobRec3, AdmobRec3},
      {"AdmbInter_ID", &AdIDs::AdmobInter, AdmobInter},
      {"AdmbInter_2ID", &AdIDs::AdmobInter2, AdmobInter2},
      {"AdmbInter_3ID", &AdIDs::AdmobInter3, AdmobInter3},
      {"AdmbRewardInter_ID", &AdIDs::AdmobInterReward, AdmobInterReward},
      {"AdmbRewardInter_2ID", &AdIDs::AdmobInterReward2, AdmobInterReward2},
      {"AdmbRewardInter_3ID", &AdIDs::AdmobInterReward3, AdmobInterReward3},
      {"AdmbVideo_ID", &AdIDs::AdmobVideo, AdmobVideo},
      {"Unity_ID", &AdIDs::UnityId, UnityId},
      {"IrnS_ID", &AdIDs::IronSKey, IronSKey},
      {"ApplovinKey_ID", &AdIDs::ApplovinKey, ApplovinKey},
  }};
  return table;
}

// The second network has no built-in identifiers: missing means empty.
const std::array<IdAttribute, 10>& second_network_attributes() {
  static const std::array<IdAttribute, 10> table = {{
      {"FbVideo_ID", &AdIDs::FB_VideoId, {}},
      {"FbBaner_ID", &AdIDs::FB_BannerId, {}},
      {"FbBanerN_ID", &AdIDs::FB_2BannerId, {}},
      {"FbBanerN2_ID", &AdIDs::FB_3BannerId, {}},
      {"FbBanerRec_ID", &AdIDs::FB_BannerRecId, {}},
      {"FbBanerRecN_ID", &AdIDs::FB_2BannerRecId, {}},
      {"FbBanerRecN2_ID", &AdIDs::FB_3BannerRecId, {}},
      {"FbInter_ID", &AdIDs::FB_InterId, {}},
      {"FbInterN_ID", &AdIDs::FB_2InterId, {}},
      {"FbInterN2_ID", &AdIDs::FB_3InterId, {}},
  }};
  return table;
}

struct FlagAttribute {
  const char* attribute;
  hs::RunValue<bool>* target;
};

const std::array<FlagAttribute, 4> kPlacementSwitches = {{
    {"CheckFull_Exit", &AdIDs::checkFull_Exit},
    {"CheckFull_Pause", &AdIDs::checkFull_Pause},
    {"CheckFull_LevelMain", &AdIDs::checkFull_LevelMain},
    {"CheckFull_SFail", &AdIDs::checkFull_SuccessFail},
}};

struct OrderListAttribute {
  const char* attribute;
  const char* default_of_global;  // default A
  const char* default_of_others;  // default B (packaged and account files)
};

const std::array<OrderListAttribute, AdOrders::Count> kOrderLists = {{
    {"Inster_StartAdOrder", "admob,unity,fb,adcolony", "admob,unity,applovin,irns,fb,adcolony"},
    {"Inster_GPAdOrder", "fb,unity,admob,adcolony", "fb,unity,admob,applovin,irns,adcolony"},
    {"Inster_ExitAdOrder", "unity,fb,adcolony", "unity,fb,applovin,irns,adcolony"},
    {"Video_AdOrder", "unity,admob,adcolony,applovin", "unity,admob,adcolony,applovin,irns"},
    {"ADPF_AdOrder", "all,all,ap", "all,all,ap"},
    // Five thresholds are read; the last two are the ones a missing entry counts as, so the
    // default rates every device as before without two errors in each file that leaves it out.
    {"FPS_AdOrder", "12,22,27,18,18", "12,22,27,18,18"},
}};

std::string value_or(const pugi::xml_node& record, const char* attribute,
                     std::string_view fallback) {
  const pugi::xml_attribute a = record.attribute(attribute);
  return a ? std::string(a.value()) : std::string(fallback);
}

bool contains_any(std::string_view value, std::string_view letters) {
  return value.find_first_of(letters) != std::string_view::npos;
}

// XML forbids an attribute twice on one element, but pugixml lets it through; refusing it
// keeps "which of the two applies" from ever being a question. Only the root and its
// records are read, so only they are checked (and no deep nesting is ever walked).
std::optional<std::string> find_duplicate_attribute(const pugi::xml_node& node) {
  std::set<std::string_view> seen;
  for (const pugi::xml_attribute& a : node.attributes())
    if (!seen.insert(a.name()).second)
      return std::string("attribute \"") + a.name() + "\" appears twice on <" + node.name() + ">";
  return std::nullopt;
}

std::optional<std::string> find_duplicate_in_records(const pugi::xml_node& root) {
  if (auto duplicate = find_duplicate_attribute(root)) return duplicate;
  for (const pugi::xml_node& record : root.children("ADDIDs"))
    if (auto duplicate = find_duplicate_attribute(record)) return duplicate;
  return std::nullopt;
}

}  // namespace

std::string_view xml_type_name(XMLType type) {
  switch (type) {
    case XMLType::local:
      return "local";
    case XMLType::Acount:
      return "Acount";
    case XMLType::Global:
      return "Global";
  }
  return "?";
}

ReaderXMLData::ReaderXMLData() : encryption_password(AdDefaults::ConfigPassword) {}

void ReaderXMLData::start_adscallerobj() {
  if (!AdsCaller) {
    hs::log_error("ex-the ad caller template is not set");
    return;
  }
  hs::Engine& engine = hs::Engine::current();
  hs::SceneObject& caller = engine.instantiate(AdsCaller);
  engine.keep_across_loads(caller);
}

void ReaderXMLData::start_adscallerobj_when_configured() {
  if (packaged_stage_running) {
    adscaller_waiting_ = true;
    return;
  }
  start_adscallerobj();
}

void ReaderXMLData::packaged_stage_over() {
  packaged_stage_running = false;
  if (!std::exchange(adscaller_waiting_, false)) return;
  start_adscallerobj();
}

ConfigApplyResult ReaderXMLData::apply_envelope(std::string_view envelope) {
  hs::CipherResult plain = StringCipher::Decrypt(envelope, encryption_password);
  if (!plain) return {false, "cannot decrypt the configuration: " + plain.error};
  return Parsing_Xml(plain.text);
}

ConfigApplyResult ReaderXMLData::Parsing_Xml(std::string_view xml_text) {
  auto document = std::make_unique<hs::XmlDocument>(hs::parse_xml(xml_text));
  if (!*document) return {false, "cannot read the configuration: " + document->error()};
  if (auto duplicate = find_duplicate_in_records(document->root()))
    return {false, "cannot read the configuration: " + *duplicate};
  document_ = std::move(document);
  xmlObj = document_->root();
  for (const pugi::xml_node& record : xmlObj.children("ADDIDs")) getAdValues(record);
  return {true, {}};
}

void ReaderXMLData::getAdValues(const pugi::xml_node& record) {
  if (type_xml == XMLType::local || type_xml == XMLType::Global) apply_local_global_group(record);
  if (type_xml == XMLType::local || type_xml == XMLType::Acount)
    apply_order_lists(record, /*defaults_of_global=*/false);
  apply_every_stage_group(record);
}

void ReaderXMLData::apply_local_global_group(const pugi::xml_node& record) {
  // The packaged file can only forbid a global file to replace the lists; only the global
  // file itself can allow it.
  if (const pugi::xml_attribute a = record.attribute("CheckAdmb"))
    checkAdmob = type_xml == XMLType::Global && adconfig::is_flag_true(a.value());
  for (const FlagAttribute& flag : kPlacementSwitches)
    if (const pugi::xml_attribute a = record.attribute(flag.attribute))
      *flag.target = adconfig::is_flag_true(a.value());
  for (const IdAttribute& id : default_id_attributes())
    *id.slot = value_or(record, id.attribute, id.fallback);
  for (const IdAttribute& id : second_network_attributes())
    *id.slot = value_or(record, id.attribute, id.fallback);
  if (type_xml == XMLType::Global && checkAdmob)
    apply_order_lists(record, /*defaults_of_global=*/true);
  Game_UR = value_or(record, "GO_UR", {});
  Account_UR = value_or(record, "AO_UR", {});
  AdIDs::Account_Name = value_or(record, "AO_N", {});
}

void ReaderXMLData::apply_order_lists(const pugi::xml_node& record, bool defaults_of_global) {
  for (std::int32_t order = 0; order < AdOrders::Count; ++order) {
    const OrderListAttribute& list = kOrderLists[static_cast<std::size_t>(order)];
    const char* fallback = defaults_of_global ? list.default_of_global : list.default_of_others;
    ReaderXMLController::add_adorderHandler(order, value_or(record, list.attribute, fallback));
  }
}

void ReaderXMLData::apply_every_stage_group(const pugi::xml_node& record) {
  static constexpr std::array<const char*, kFullscreenLinks> kFullscreen = {
      "FULAdA", "FULAdB", "FULAdC", "FULAdD", "FULAdE", "FULAdF"};
  static constexpr std::array<const char*, kIconLinks> kIcons = {
      "PakgeA", "PakgeB", "PakgeC", "PakgeD", "PakgeE",
      "PakgeF", "PakgeG", "PakgeH", "PakgeI", "PakgeJ"};
  auto fullscreen = fullscreen_links();
  for (std::size_t i = 0; i < kFullscreen.size(); ++i)
    *fullscreen[i] = value_or(record, kFullscreen[i], {});
  auto icons = icon_links();
  for (std::size_t i = 0; i < kIcons.size(); ++i) *icons[i] = value_or(record, kIcons[i], {});
  apply_check_ad_icon(record);
}

void ReaderXMLData::apply_check_ad_icon(const pugi::xml_node& record) {
  const pugi::xml_attribute a = record.attribute("CheckAdIcon");
  if (!a) return;
  const std::string_view value = a.value();
  switch (type_xml) {
    case XMLType::local:
      // House ads are only ever switched on by a downloaded file.
      AdIDs::checkAdIcon = false;
      return;
    case XMLType::Acount:
    case XMLType::Global:
      if (adconfig::is_flag_true(value)) {
        AdIDs::checkAdIcon = true;
        add_icon_inList();
      } else if (type_xml == XMLType::Global && contains_any(value, "nN")) {
        // Only the icons are withdrawn; full-screen house ads stay as listed.
        AdIDs::Iconlist = std::vector<std::string>();
        AdIDs::checkAdIcon = false;
      }
      return;
  }
}

void ReaderXMLData::add_icon_inList() {
  auto promoted = [](const std::string& link) {
    const auto package = ReaderXMLController::Get_package(link, ".");
    if (!package) return false;
    // A link whose package is not of Android form could be neither cached nor opened; it is
    // left out here, so it cannot stop the loader's chain for the links after it.
    if (!adconfig::is_package_name(*package)) {
      hs::log_warning("house-ad link left out: \"" + *package + "\" is not an Android package name (" +
                      link + ")");
      return false;
    }
    return !ReaderXMLController::isapppresent(*package);
  };
  std::vector<std::string> icons;
  for (const std::string* link : icon_links())
    if (promoted(*link)) icons.push_back(*link);
  std::vector<std::string> fullscreen;
  for (const std::string* link : fullscreen_links())
    if (promoted(*link)) fullscreen.push_back(*link);
  AdIDs::Iconlist = std::move(icons);
  AdIDs::FullInst_list = std::move(fullscreen);
}

std::array<std::string*, ReaderXMLData::kFullscreenLinks> ReaderXMLData::fullscreen_links() {
  return {&Fullscreen_AdA, &Fullscreen_AdB, &Fullscreen_AdC,
          &Fullscreen_AdD, &Fullscreen_AdE, &Fullscreen_AdF};
}

std::array<std::string*, ReaderXMLData::kIconLinks> ReaderXMLData::icon_links() {
  return {&ICON_AdA, &ICON_AdB, &ICON_AdC, &ICON_AdD, &ICON_AdE,
          &ICON_AdF, &ICON_AdG, &ICON_AdH, &ICON_AdI, &ICON_AdJ};
}
