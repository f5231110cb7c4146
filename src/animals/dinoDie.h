#pragma once
// Plays the slowed death animation of a dead-body copy.
#include "platform/animation/animation.h"
#include "platform/core/object.h"

class dinoDie : public hs::Component {
 public:
  hs::Ref<hs::Animation> anim;
  void on_start() override;
};

// An empty marker the animal behaviour looks for on animals.
class Animal_Detection : public hs::Component {};
