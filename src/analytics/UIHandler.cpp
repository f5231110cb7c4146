#include "analytics/UIHandler.h"

#include <string>

#include "ads/config/AdIDs.h"
#include "platform/core/log.h"

void UIHandler::on_start() {
  const hs::Ref<UIHandler> self(this);
  hs::analytics::service().check_dependencies([self](hs::analytics::DependencyStatus status) {
    UIHandler* handler = self.get();
    if (!handler) return;
    handler->dependencyStatus = status;
    if (status == hs::analytics::DependencyStatus::available) {
      handler->InitializeFirebase();
      return;
    }
    hs::log_info("Could not resolve all Firebase dependencies: " +
                 std::string(hs::analytics::status_name(status)));
  });
}

void UIHandler::InitializeFirebase() {
  hs::log_info("Enabling data collection.");
  hs::analytics::service().set_collection_enabled(true);
  firebaseInitialized = true;
  AdIDs::Check_Firebase = true;
}
