#pragma once
// Button scripts of the success, failure and pause panels. Each registers its own empty
// click handler on the button of its object; the buttons' real effects are the HUD's
// handlers bound in the scene.
#include "platform/ui/ui.h"

class EmptyButtonScript : public hs::Component {
 public:
  hs::Ref<hs::Button> RateUSButton;
  void on_start() override;

 protected:
  virtual void Clicked() = 0;
};

#define HS_EMPTY_BUTTON_SCRIPT(Class, Handler) \
  class Class : public EmptyButtonScript {     \
   public:                                     \
    void Handler() {}                          \
                                               \
   protected:                                  \
    void Clicked() override { Handler(); }     \
  };

HS_EMPTY_BUTTON_SCRIPT(Success_Home, SuccessHome)
HS_EMPTY_BUTTON_SCRIPT(Success_Next, SuccessNext)
HS_EMPTY_BUTTON_SCRIPT(Success_Restart, SuccessRestart)
HS_EMPTY_BUTTON_SCRIPT(Fail_Home, FailHome)
HS_EMPTY_BUTTON_SCRIPT(Fail_Restart, FailRestart)
HS_EMPTY_BUTTON_SCRIPT(pause_Home, pausemain)
HS_EMPTY_BUTTON_SCRIPT(pause_restart, pauserestart)
HS_EMPTY_BUTTON_SCRIPT(pause_resume, pauseresume)

#undef HS_EMPTY_BUTTON_SCRIPT

// Marks UI helper objects in the scene; it has no behaviour of its own.
class uGUITools : public hs::Component {};
