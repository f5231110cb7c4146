#pragma once
// Typewriter text: each time the object is shown the label empties and the message
// appears letter by letter.
#include <string>

#include "platform/ui/ui.h"

class AutoType : public hs::Component {
 public:
  float letterPause = 0.2f;
  float StartTime = 0.5f;
  hs::Ref<hs::Text> guiText;
  std::string message1;
  std::string message;

  void on_enable() override;
  hs::Routine TypeText();
};
