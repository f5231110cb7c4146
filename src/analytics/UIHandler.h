#pragma once
// The analytics start-up: has the service check its dependencies once, early in the run,
// and when they are available and the player has agreed on the consent panel, switches data
// collection on and sets AdIDs::Check_Firebase, which lets the device performance rating
// send its events. A failed check leaves analytics off for the run.
#include <atomic>

#include "platform/core/object.h"
#include "platform/services/analytics.h"

class UIHandler : public hs::Component {
 public:
  // The last result of the dependency check; "unavailable for another reason" until then.
  hs::analytics::DependencyStatus dependencyStatus =
      hs::analytics::DependencyStatus::unavailable_other;
  bool firebaseInitialized = false;

  void on_start() override;
  // Collection waits for the player's yes on the consent panel (a fresh install asks first).
  void on_frame() override;

 private:
  void InitializeFirebase();
  // Set by the dependency check, which may finish on another thread.
  std::atomic<bool> dependenciesAvailable_{false};
};
