#pragma once
// Slides an object into place each time it is enabled: it starts `startpos_anim` units away
// along one of its own axes and eases back in real time, so panels shown while the game is
// paused still arrive. At the end of the slide it can switch a set of objects on, and put
// itself back and hide.
#include <vector>

#include "platform/core/object.h"
#include "platform/animation/tween.h"

enum class Tweenbuttons {
  inGameEndScroller = 0,  // no offset: the tween only times tweenComplete
  slideToLeftSide = 1,
  slideToRightSide = 2,
  bringToTop = 3,
  bringToDown = 4,
};

class tweensadss : public hs::Component {
 public:
  Tweenbuttons buttonTween = Tweenbuttons::inGameEndScroller;
  float startpos_anim = 1000.0f;
  hs::Ease easetype = hs::Ease::in_out_back;
  float delaytime = 0.0f;
  float complete_animtime = 1.0f;
  bool canDisableOnComplete = false;
  bool onchild_obj = false;
  std::vector<hs::Ref<hs::SceneObject>> ChildObjs;
  hs::Vec3 startPos{};

  void on_enable() override;
  void on_disable() override;
  void tweenComplete();

 private:
  void set_children_active(bool active);
};
