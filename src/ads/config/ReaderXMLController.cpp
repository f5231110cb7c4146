#include "ads/config/ReaderXMLController.h"

#include <filesystem>

#include "ads/config/AdConfigCheck.h"
#include "ads/config/AdConfigValues.h"
#include "ads/config/AdIDs.h"
#include "ads/config/StringCipher.h"
#include "platform/services/device.h"
#include "platform/services/files.h"
#include "platform/core/log.h"
#include "platform/services/web.h"

namespace {

constexpr std::string_view kPackagedFile = "Data.xml";

struct FetchedText {
  bool ok = false;
  std::string text;
  std::string error;
};

// The packaged file on the device is read from its folder; its size is checked first so a
// huge file is refused before it is read.
FetchedText read_packaged_file(const std::string& path) {
  ConfigFileText file = read_config_file(path);
  if (!file.ok) return {false, {}, path + ": " + file.error};
  return {true, std::move(file.text), {}};
}

}  // namespace

// --- Class-wide operations --------------------------------------------------------------

void ReaderXMLController::add_adorderHandler(std::int32_t order, std::string_view text) {
  AdOrderHandler& handler = adorderhandler.ref();
  handler.remove_list(order);
  std::int32_t position = 0;
  for (const std::string& token : adconfig::split_list(text))
    handler.add_data(order, token, position++);
}

std::optional<std::string> ReaderXMLController::Get_package(std::string_view getstring,
                                                            std::string_view endkey) {
  return adconfig::package_of(getstring, endkey);
}

bool ReaderXMLController::isapppresent(const std::string& app_packagename) {
  if (!hs::is_android()) return false;
  // The package manager reports a package that is not installed as an error.
  namespace android = hs::android;
  const android::Result activity = android::current_activity();
  if (!activity) return false;
  const android::Result manager = android::call(activity.value, "getPackageManager");
  if (!manager) return false;
  return android::call(manager.value, "getPackageInfo", {app_packagename, 0}).ok;
}

// --- Component --------------------------------------------------------------------------

ReaderXMLController::ReaderXMLController(hs::Template adsCaller, hs::Template adIconLoader)
    : data_(std::make_shared<ReaderXMLData>()) {
  data_->AdsCaller = std::move(adsCaller);
  data_->AdIcon_Loader = std::move(adIconLoader);
}

void ReaderXMLController::on_create() {
  instance = data_;
  data_->packaged_stage_running = true;
  engine().keep_across_loads(object());
  if (hs::is_android()) hs::ads::second_network().initialize();
}

void ReaderXMLController::on_start() {
  ReaderXMLData& d = *data_;
  // The flag starts false with the reader's data and is not cleared here: a mission list
  // opened before this first frame may already have made the ad caller object.
  AdIDs::icon_linkKey = std::string("#icon");
  AdIDs::fullinters_linkKey = std::string("%fulladd");
  d.type_xml = XMLType::local;
  const hs::PathResult packaged = hs::asset_file(kPackagedFile);
  if (packaged) {
    d.xmlpath = packaged.value.string();
  } else {
    const auto folders = hs::asset_search_dirs();
    d.xmlpath = (folders.empty() ? std::filesystem::path("assets") : folders.front()).string() +
                "/" + std::string(kPackagedFile);
  }
  if (hs::is_android()) {
    HS_START_ROUTINE(get_onlineXmlPath, d.xmlpath);
    return;
  }
  if (!packaged) {
    hs::log_error("ex-" + packaged.error);
    d.packaged_stage_over();
    return;
  }
  apply_packaged_file_now();
}

void ReaderXMLController::apply_packaged_file_now() {
  const FetchedText file = read_packaged_file(data_->xmlpath);
  if (!file.ok) {
    hs::log_error("ex-" + file.error);
    data_->packaged_stage_over();
    return;
  }
  apply_and_continue(file.text);
}

hs::Routine ReaderXMLController::get_onlineXmlPath(std::string xml_path) {
  ReaderXMLData& d = *data_;
  d.xmlpath = xml_path;
  if (xml_path.empty()) {
    hs::log_info("xml path is null");
    co_return;
  }
  // The packaged file is reached through the web layer too (it reads only from the
  // streaming-assets folder); downloaded files only ever come over http(s).
  std::shared_ptr<hs::WebRequest> request = hs::request_text(xml_path);
  co_await hs::wait_for(request);
  const FetchedText fetched{request->ok(), request->text(), request->error()};
  if (!fetched.ok) {
    hs::log_warning("ad configuration " + std::string(xml_type_name(d.type_xml)) +
                    " could not be fetched: " + fetched.error);
    end_chain_with_failed_download();
    co_return;
  }
  apply_and_continue(fetched.text);
}

void ReaderXMLController::apply_and_continue(std::string_view envelope) {
  const ConfigApplyResult applied = data_->apply_envelope(envelope);
  if (data_->type_xml == XMLType::local) data_->packaged_stage_over();
  if (!applied) {
    // The chain stops here; what earlier files set stays in force.
    hs::log_error("ex-" + std::string(xml_type_name(data_->type_xml)) + " configuration (" +
                  data_->xmlpath + "): " + applied.error);
    return;
  }
  parsing_done();
}

void ReaderXMLController::end_chain_with_failed_download() {
  hs::log_info("filenotfound");
  data_->packaged_stage_over();
  if (!data_->is_Available_adscallerobj) {
    data_->is_Available_adscallerobj = true;
    data_->start_adscallerobj();
  }
  end_chain();
}

void ReaderXMLController::end_chain() {
  engine().destroy(&object());
}

void ReaderXMLController::parsing_done() {
  ReaderXMLData& d = *data_;
  const bool online = hs::is_online();
  if (online && d.type_xml == XMLType::local) {
    if (hs::is_android()) HS_INVOKE(show_startappadd, kStartupAdDelay);
    d.type_xml = XMLType::Acount;
    hs::log_info("localcomplete");
    HS_START_ROUTINE(get_onlineXmlPath, d.Account_UR);
  } else if (online && d.type_xml == XMLType::Acount) {
    d.type_xml = XMLType::Global;
    hs::log_info("Accountcomplete");
    HS_START_ROUTINE(get_onlineXmlPath, d.Game_UR);
  } else if (online && d.type_xml == XMLType::Global) {
    AdIDs::is_ParsingDone = true;
    // The splash screen puts up its banner once the configuration is complete; a scene
    // without it simply has no receiver.
    if (hs::SceneObject* player = engine().find_with_tag("Player"))
      player->send_message("On_NativeBanRun");
    if (!d.is_Available_adscallerobj) {
      d.is_Available_adscallerobj = true;
      d.start_adscallerobj();
      hs::log_info("globalcomplete");
    }
    // The house ads need the finished chain, not the reader's own ad caller: the loader is
    // made even when a mission list opened early made the caller.
    if (AdIDs::checkAdIcon || !AdIDs::Ads_Off) {
      hs::log_info("adiconloader");
      if (d.AdIcon_Loader) {
        hs::SceneObject& loader = engine().instantiate(d.AdIcon_Loader);
        engine().keep_across_loads(loader);
      } else {
        hs::log_error("ex-the house-ad loader template is not set");
      }
    }
    end_chain();
  } else if (d.type_xml == XMLType::local) {
    AdIDs::is_ParsingDone = false;
    if (!d.is_Available_adscallerobj) {
      d.is_Available_adscallerobj = true;
      d.start_adscallerobj();
    }
    end_chain();
  } else {
    // Offline after the account or global file: the placement triggers create the ad
    // caller object when a menu opens.
    AdIDs::is_ParsingDone = false;
    end_chain();
  }
}

// --- Start-up interstitial --------------------------------------------------------------

void ReaderXMLController::show_startappadd() {
  if (!hs::is_android()) return;
  load_fbadfirst();
}

void ReaderXMLController::load_fbadfirst() {
  ReaderXMLData& d = *data_;
  if (d.interstitialAd) {
    d.interstitialAd->dispose();
    d.interstitialAd.reset();
  }
  // At this time the identifiers are those of the packaged file.
  const AdIdSlot& slot = !d.firstIDcheck    ? AdIDs::FB_InterId
                         : !d.secondIDcheck ? AdIDs::FB_2InterId
                                            : AdIDs::FB_3InterId;
  std::shared_ptr<hs::ads::SecondInterstitialAd> ad =
      hs::ads::second_network().create_interstitial(AdIDs::text(slot));
  if (!ad) {
    hs::log_error("ex-the second network could not create the start-up interstitial");
    return;
  }
  d.interstitialAd = ad;
  ad->register_owner(object().name());
  // The handlers hold the reader's data and the ad weakly: the ad may report after the
  // reader's object is gone, and must not keep either alive on its own.
  std::weak_ptr<ReaderXMLData> weak = data_;
  std::weak_ptr<hs::ads::SecondInterstitialAd> weak_ad = ad;
  hs::Ref<ReaderXMLController> self(this);
  ad->did_load += [weak_ad] {
    hs::log_info("Interstitial ad fb loaded.");
    if (auto a = weak_ad.lock()) a->show();
  };
  ad->did_fail += [self, weak, weak_ad](const std::string& error) {
    hs::log_info("Interstitial ad fb failed to load with error: " + error);
    auto data = weak.lock();
    auto failed = weak_ad.lock();
    if (!data || !failed || data->interstitialAd != failed) return;
    // The next identifier is tried while the reader is there to own it; after the third
    // (or once the reader is gone) the start-up ad is given up.
    if ((!data->firstIDcheck || !data->secondIDcheck) && self) {
      (data->firstIDcheck ? data->secondIDcheck : data->firstIDcheck) = true;
      self->load_fbadfirst();
      return;
    }
    failed->dispose();
    data->interstitialAd.reset();
  };
  ad->did_close += [weak, weak_ad] {
    hs::log_info("Interstitial ad did close.");
    auto closed = weak_ad.lock();
    if (!closed) return;
    closed->dispose();
    if (auto data = weak.lock(); data && data->interstitialAd == closed)
      data->interstitialAd.reset();
  };
  ad->load();
}
