#pragma once
// Removes an animal that has lost its behaviour, so no frozen animal stands in the field.
#include "platform/core/engine.h"

class CheckAIWorking : public hs::Component {
 public:
  void on_frame() override;
};
