// On a phone the ads share the screen: menu and HUD titles keep clear of the top banner's
// place, and every button, close buttons of house-ad icons included, lies wholly on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GlobalScripts.h"
#include "platform/ad_sdk/ad_screen.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "scene_fixture.h"

namespace shell_test {
namespace {

class PhoneLayoutTest : public SceneTest {
 protected:
  PhoneLayoutTest() { hs::set_platform_kind(hs::PlatformKind::android); }
  ~PhoneLayoutTest() override { hs::set_platform_kind(hs::PlatformKind::desktop); }

  std::vector<hs::SceneObject*> all_named(const std::string& name) {
    std::vector<hs::SceneObject*> found;
    for (auto& o : engine->objects())
      if (o->name() == name) found.push_back(o.get());
    return found;
  }
  static hs::Rect top_banner() {
    hs::ads::BannerInfo b{};
    b.kind = hs::ads::AdKind::banner;
    b.position = hs::ads::ScreenPosition::top;
    b.width = 320;
    b.height = 50;
    return hs::banner_rect(b);
  }
  static bool meet(const hs::Rect& a, const hs::Rect& b) {
    return a.x < b.x_max() && b.x < a.x_max() && a.y < b.y_max() && b.y < a.y_max();
  }
  // Every title of the scene keeps off the banner; every button is on screen.
  void check(const std::vector<std::string>& titles) {
    const hs::Rect banner = top_banner();
    for (const std::string& name : titles) {
      const auto found = all_named(name);
      ASSERT_FALSE(found.empty()) << name;
      for (hs::SceneObject* o : found) {
        const hs::Rect r = hs::ui::screen_rect(*o);
        if (r.width <= 0) continue;  // not on a canvas
        EXPECT_FALSE(meet(r, banner)) << scene() << ": " << name << " under the top banner";
      }
    }
    const hs::Screen& s = hs::screen();
    for (auto& o : engine->objects()) {
      if (!o->get_component<hs::Button>()) continue;
      const hs::Rect r = hs::ui::screen_rect(*o);
      if (r.width <= 0) continue;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x_max() <= s.width && r.y_max() <= s.height)
          << scene() << ": " << o->name() << " at " << r.x << "," << r.y << " " << r.width << "x"
          << r.height << " leaves the screen";
    }
  }
};

TEST_F(PhoneLayoutTest, MenuTitlesClearTheBannerAndButtonsStayOnScreen) {
  load(scenes::kMainMenuName);
  step(3);
  ASSERT_FALSE(all_named("cross").empty()) << "the mission list's house-ad icon closes";
  check({"Title", "TitleMissions", "TitleBriefing"});
}

TEST_F(PhoneLayoutTest, HudTitleClearsTheBannerAndButtonsStayOnScreen) {
  GlobalScripts::CurrLevelIndex = 5;
  load(scenes::kGameplayName);
  step(3);
  check({"Animalname"});
}

}  // namespace
}  // namespace shell_test
