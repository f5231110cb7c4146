// The gameplay HUD's panels fire their placements through the triggers the scene gives them.
#include "ads/config/AdIDs.h"
#include "ads/config/ReaderXMLController.h"
#include "ads/networks/Adscaller.h"
#include "ads/networks/RewardedVideoCaller.h"
#include "core/Instance.h"
#include "missions/gameplay_fixture.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "support/ad_fake.h"
#include "platform/services/device.h"
#include "scenes/ad_placements.h"

namespace {

// The constructor sets the backend, platform, identifier and the three network lists before it
// instantiates the ad caller template, so the caller finds them all in place when it starts.
class HudPlacementTest : public hs_test::GameplayTest {
 protected:
  HudPlacementTest() {
    hs::ads::install_backend(fake);
    hs::set_platform_kind(hs::PlatformKind::android);
    AdIDs::AdmobInter = std::optional<std::string>("inter-1");
    for (int list = 0; list < 3; ++list) ReaderXMLController::add_adorderHandler(list, "admob");
    engine->instantiate(scenes::ad_placements::ad_caller_template());
    step(2);
    load(0);
  }
  int shows() const { return fake->count_calls("admob.interstitial.show"); }
  // This initializer runs before the constructor body, which is why the body can already install
  // the pointer.
  std::shared_ptr<hs::ads::AdFake> fake = std::make_shared<hs::ads::AdFake>();
};

TEST_F(HudPlacementTest, PauseRotatesAndTheOutcomePanelsAskForTheGameplayPlacement) {
  Adscaller& caller = *Live(Adscaller::instance);
  hud().OnTapPause();
  EXPECT_EQ(caller.pausecount, 1);
  hud().OnTapResume();
  step(3);
  hud().OnTapPause();
  // The steps between the two pauses let a shown ad close. Each pause moves the count on by one,
  // from 0 to 1 and then 2.
  EXPECT_EQ(caller.pausecount, 2);
  hud().OnTapResume();
  step(3);

  // The pauses above may have shown ads of their own, so only the difference from this baseline is
  // checked.
  const int before = shows();
  hud().cross();  // the completion overlay's close button opens the success panel
  EXPECT_EQ(shows(), before + 1);
  // Still 2: the success panel asks for its placement without moving the pause rotation.
  EXPECT_EQ(caller.pausecount, 2);
  // The success panel carries the rewarded-video button with its reward text.
  hs::SceneObject* button = engine->find("RewardVideoBtn");
  ASSERT_NE(button, nullptr);
  EXPECT_NE(button->get_component<RewardedVideoCaller>()->Rewardtext.get(), nullptr);
  hs::Text* caption = button->get_component<RewardedVideoCaller>()->Buttontext.get();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, "WATCH AD");
}

}  // namespace
