#pragma once
// The second network's SDK calls the configuration reader makes itself: initialising the
// SDK and the start-up interstitial. The network's adapters on the ad caller object use the
// same SDK through their own code.
//
// Handlers are called on the main thread. The SDK keeps an ad alive while it calls one of
// its handlers, so a handler may dispose of the ad or start a new one.
#include <functional>
#include <memory>
#include <string>

#include "platform/run_state.h"

namespace hs {
class SceneObject;
}

class SecondNetworkInterstitial {
 public:
  virtual ~SecondNetworkInterstitial() = default;

  std::function<void()> InterstitialAdDidLoad;
  std::function<void(const std::string& error)> InterstitialAdDidFailWithError;
  std::function<void()> InterstitialAdWillLogImpression;
  std::function<void()> InterstitialAdDidClick;
  std::function<void()> InterstitialAdDidClose;

  // Ties the ad's callbacks to an object of the scene.
  virtual void Register(hs::SceneObject& owner) = 0;
  virtual void LoadAd() = 0;
  virtual bool Show() = 0;
  virtual void Dispose() = 0;
};

struct SecondNetworkSdk {
  // Returns an error text, empty on success.
  std::function<std::string()> initialize;
  // An interstitial for one placement identifier; null when the SDK cannot make one.
  std::function<std::shared_ptr<SecondNetworkInterstitial>(const std::string& placement_id)>
      create_interstitial;

  // The SDK the game talks to. Empty until the platform's SDK layer installs itself;
  // tests install a scripted one.
  static inline hs::RunValue<SecondNetworkSdk*> current{nullptr};
};
