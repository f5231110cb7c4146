/*
 * Switches analytics collection on once two conditions hold: the dependency check succeeded and
 * consent is saved. The check's callback only records its result; on_frame watches both conditions
 * and then calls InitializeFirebase once.
 */
#include "analytics/UIHandler.h"

#include <string>

#include "ads/config/AdIDs.h"
#include "core/SavedProgress.h"
#include "platform/core/log.h"

void UIHandler::on_start() {
  const hs::Ref<UIHandler> self(this);
  hs::analytics::service().check_dependencies([self](hs::analytics::DependencyStatus status) {
    UIHandler* handler = self.get();
    if (!handler) return;
    handler->dependencyStatus = status;
    if (status == hs::analytics::DependencyStatus::available) {
      // Written after dependencyStatus, so a frame that reads true here also sees the stored
      // status.
      handler->dependenciesAvailable_ = true;
      return;
    }
    hs::log_info("Could not resolve all Firebase dependencies: " +
                 std::string(hs::analytics::status_name(status)));
  });
}

void UIHandler::on_frame() {
  if (firebaseInitialized || !dependenciesAvailable_) return;
  // A missing answer reads as 0 and counts as no consent.
  if (SavedProgress::GetInt(SavedProgress::GDPRConsentAd, 0) != 1) return;
  InitializeFirebase();
}

void UIHandler::InitializeFirebase() {
  hs::log_info("Enabling data collection.");
  hs::analytics::service().set_collection_enabled(true);
  firebaseInitialized = true;
  AdIDs::Check_Firebase = true;
}
