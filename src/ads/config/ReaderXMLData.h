#pragma once
// What the ad configuration reader knows, and how one configuration file is applied.
//
// The reader's scene object goes away when its loading chain ends, but the placement
// triggers still ask it later whether the ad caller object exists and have it create one;
// so its data lives here, shared, and outlives the object (ReaderXMLController::instance).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/engine.h"
#include "platform/services/xml.h"

// Which file of the chain is being applied.
enum class XMLType { local = 0, Acount = 1, Global = 2 };
std::string_view xml_type_name(XMLType type);

// Outcome of applying one file: the reason it stopped when not ok.
struct ConfigApplyResult {
  bool ok = false;
  std::string error;
  explicit operator bool() const { return ok; }
};

class ReaderXMLData {
 public:
  static constexpr int kFullscreenLinks = 6;  // "FULAdA" … "FULAdF"
  static constexpr int kIconLinks = 10;       // "PakgeA" … "PakgeJ"

  hs::Template AdsCaller;      // the ad caller object made when the chain ends
  hs::Template AdIcon_Loader;  // the house-ad loader object
  std::string xmlpath;         // file or address being loaded
  std::string encryption_password;
  XMLType type_xml = XMLType::local;
  pugi::xml_node xmlObj;  // root element of the last parsed file
  bool is_Available_adscallerobj = false;
  std::shared_ptr<hs::ads::SecondInterstitialAd> interstitialAd;  // the start-up interstitial
  bool firstIDcheck = false;
  bool secondIDcheck = false;
  std::string Fullscreen_AdA, Fullscreen_AdB, Fullscreen_AdC, Fullscreen_AdD, Fullscreen_AdE,
      Fullscreen_AdF;
  std::string ICON_AdA, ICON_AdB, ICON_AdC, ICON_AdD, ICON_AdE, ICON_AdF, ICON_AdG, ICON_AdH,
      ICON_AdI, ICON_AdJ;
  std::string Game_UR;      // where the global file is fetched
  std::string Account_UR;   // where the account file is fetched
  bool checkAdmob = false;  // a global file may replace the order lists

  ReaderXMLData();

  // Creates one ad caller object (kept across scene loads). Neither reads nor sets
  // is_Available_adscallerobj: callers decide whether one is due.
  void start_adscallerobj();
  // The same for a caller that may come before the packaged file is applied (a player who
  // opens the mission list at once): the object is then made as soon as that file's stage
  // is over, so no adapter ever loads with identifiers the configuration has not given yet.
  void start_adscallerobj_when_configured();
  // The reader's packaged-file stage is over (applied, refused or missing): a caller that
  // was waiting for it is made now.
  void packaged_stage_over();
  // True from the reader's creation until its packaged-file stage is over.
  bool packaged_stage_running = false;

  // Decrypts one file's envelope with encryption_password and applies it.
  ConfigApplyResult apply_envelope(std::string_view envelope);
  // Parses decrypted text and applies every "ADDIDs" child of its root for type_xml.
  ConfigApplyResult Parsing_Xml(std::string_view xml_text);
  // Applies one "ADDIDs" record for type_xml.
  void getAdValues(const pugi::xml_node& record);
  // Rebuilds the house-ad lists from the links of apps that are not installed.
  void add_icon_inList();

  std::array<std::string*, kFullscreenLinks> fullscreen_links();
  std::array<std::string*, kIconLinks> icon_links();

 private:
  void apply_local_global_group(const pugi::xml_node& record);
  void apply_order_lists(const pugi::xml_node& record, bool defaults_of_global);
  void apply_every_stage_group(const pugi::xml_node& record);
  void apply_check_ad_icon(const pugi::xml_node& record);

  std::unique_ptr<hs::XmlDocument> document_;  // keeps xmlObj valid
  bool adscaller_waiting_ = false;
};
