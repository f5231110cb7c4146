#pragma once
// Panel components that show a medium rectangle while their panel is on screen and take it
// down when the panel closes:
//  - AdmobNativeController: the first network's top-right rectangle, loaded on the first
//    opening and shown from the next one on (a rectangle is loaded hidden).
//  - Ads_BanNativeAds: the second network's top-left rectangle, falling back to the first
//    network's after three failed identifiers (or at once when the second network's banners
//    are switched off).
//  - AdsFBNativeADs: the first network's rectangle, bringing the second network's banner
//    back when the panel closes.
// The last two switch a placeholder (`Adicon`) on while no rectangle covers its place.
#include <memory>

#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/object.h"

class AdmobNativeController : public hs::Component {
 public:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  void hide_rectangle();
};

class Ads_BanNativeAds : public hs::Component {
 public:
  std::shared_ptr<hs::ads::SecondAdView> adView;
  hs::Ref<hs::SceneObject> Adicon;

  static constexpr float kRectangleWidth = 300.0f;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  void LoadBanner();
  void on_fail();

 private:
  void fall_back_to_first_network();
  void set_placeholder(bool on);
  bool firstIDcheck = false;
  bool secondIDcheck = false;
};

class AdsFBNativeADs : public hs::Component {
 public:
  hs::Ref<hs::SceneObject> Adicon;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  void set_placeholder(bool on);
};
