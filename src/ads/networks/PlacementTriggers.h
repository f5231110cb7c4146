#pragma once
// Small components on scene roots and panels that fire the ad placements: showing a panel
// is enough to run its placement, so menus and the HUD never call ad code themselves.
//  - Mainplayprefab (main-menu root): creates the configuration reader on the first visit of
//    the run; every later visit asks for a banner and a start placement.
//  - MainMenuadloader (main-menu panel): a start placement on every opening but the first.
//  - Levelselectionprefab (mission list): a banner; creates the ad caller object early when
//    the player gets here before the configuration reader has finished.
//  - Gameplayprefab (gameplay root): a banner.
//  - onenableLSelection, onenableexit, onenablefailsuccess: the start, exit, and gameplay (or
//    pause) placements of their panels, chosen by `isInterstitial`.
// Without an ad caller object nothing happens.
#include "platform/core/engine.h"
#include "platform/core/run_state.h"

class Mainplayprefab : public hs::Component {
 public:
  // The main menu has not started yet in this run.
  static inline hs::RunValue<bool> onetime{true};
  hs::Template xml_Readerobj;

  explicit Mainplayprefab(hs::Template reader = {}) : xml_Readerobj(std::move(reader)) {}
  void on_create() override;
  void on_start() override;
};

class MainMenuadloader : public hs::Component {
 public:
  // The main-menu panel has not been shown yet in this run.
  static inline hs::RunValue<bool> onetime{true};
  void on_enable() override;
};

class Levelselectionprefab : public hs::Component {
 public:
  void on_enable() override;
};

class Gameplayprefab : public hs::Component {
 public:
  void on_create() override;
};

class onenableLSelection : public hs::Component {
 public:
  bool isInterstitial = false;
  explicit onenableLSelection(bool interstitial = false) : isInterstitial(interstitial) {}
  void on_enable() override;
};

class onenableexit : public hs::Component {
 public:
  bool isInterstitial = false;
  explicit onenableexit(bool interstitial = false) : isInterstitial(interstitial) {}
  void on_enable() override;
};

class onenablefailsuccess : public hs::Component {
 public:
  // Set on the success and failure panels; the pause panel leaves it off.
  bool isInterstitial = false;
  explicit onenablefailsuccess(bool interstitial = false) : isInterstitial(interstitial) {}
  void on_enable() override;
};
