#pragma once
// The analytics start-up: has the service check its dependencies once, early in the run,
// and when they are available switches data collection on and sets AdIDs::Check_Firebase,
// which lets the device performance rating send its events. A failed check leaves analytics
// off for the run.
#include "platform/services/analytics.h"
#include "platform/core/object.h"

class UIHandler : public hs::Component {
 public:
  // The last result of the dependency check; "unavailable for another reason" until then.
  hs::analytics::DependencyStatus dependencyStatus =
      hs::analytics::DependencyStatus::unavailable_other;
  bool firebaseInitialized = false;

  void on_start() override;

 private:
  void InitializeFirebase();
};
