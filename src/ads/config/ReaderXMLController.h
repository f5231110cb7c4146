#pragma once
// The ad configuration reader. Created once per run from its template by the main menu, it
// applies the packaged configuration and then, while the device is online, the account file
// and the global file that the packaged one names. When the chain ends it creates the ad
// caller object and the house-ad loader and destroys its own object. 1.5 s after the
// packaged file (on Android, online) it also loads and shows the second network's start-up
// interstitial.
//
// Log lines of the chain: "localcomplete", "Accountcomplete", "globalcomplete",
// "adiconloader", "xml path is null", "filenotfound", and "ex-" plus the error text for
// every step that failed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/config/AdOrder.h"
#include "ads/config/ReaderXMLData.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"

class ReaderXMLController : public hs::Component {
 public:
  // The reader's data; stays reachable after the reader's object is gone.
  static inline hs::RunValue<std::shared_ptr<ReaderXMLData>> instance{
      std::shared_ptr<ReaderXMLData>()};
  // The six order lists, for the whole run.
  static inline hs::RunValue<AdOrderHandler> adorderhandler{AdOrderHandler()};

  ReaderXMLController(hs::Template adsCaller, hs::Template adIconLoader);

  ReaderXMLData& data() { return *data_; }

  void on_create() override;
  void on_start() override;

  // Fetches one file of the chain and applies it. The packaged file is read from its
  // folder; the account and global files come from the web.
  hs::Routine get_onlineXmlPath(std::string xml_path);
  // Moves the chain on after a file was applied.
  void parsing_done();
  // The start-up interstitial (Android only).
  void show_startappadd();
  void load_fbadfirst();

  // Replaces order list `order` by the tokens of `text`.
  static void add_adorderHandler(std::int32_t order, std::string_view text);
  // The package a house-ad link promotes (`endkey` is always ".").
  static std::optional<std::string> Get_package(std::string_view getstring,
                                                std::string_view endkey);
  // Whether an app with this package is installed (never, off Android).
  static bool isapppresent(const std::string& app_packagename);

  // How long show_startappadd waits after the packaged file was applied.
  static constexpr float kStartupAdDelay = 1.5f;

 private:
  void apply_packaged_file_now();
  void apply_and_continue(std::string_view envelope);
  void end_chain_with_failed_download();
  void end_chain();

  std::shared_ptr<ReaderXMLData> data_;
};
