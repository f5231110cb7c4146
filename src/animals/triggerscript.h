#pragma once
// Trigger volumes that react to the hunter by the name of their own object: coins,
// checkpoints, the falling bridge, the planks and the fire openers.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

class triggerscript : public hs::Component {
 public:
  hs::Ref<hs::SceneObject> rotatingPlane, bridgeAnimator, downPlank, upPlank, Hitparticle,
      Hitparticle1;
  hs::Ref<hs::AudioSource> checkpointClip, coinAudio;
  hs::Ref<hs::SceneObject> mainCamera;
  std::vector<hs::Ref<hs::SceneObject>> fireOpeners;

  void on_trigger_enter(hs::Collider& other) override;
  void bridgeRigidBody1();

  // One rule: what a trigger whose name holds `fragment` does.
  struct Rule {
    const char* fragment;
    void (triggerscript::*apply)();
  };
  // Every rule, in the order they are applied.
  static const std::vector<Rule>& Rules();

 private:
  void Coin();
  void Checkpoint();
  void Bridge();
  void BridgeAnimator();
  void GoDownPlank();
  void GoUpPlank();
  void Deactivate();
  void OpenFire();
};
