// The panel triggers: which placement each fires, and the start of the ad layer.
#include "ads/networks/PlacementTriggers.h"
#include "ads/networks/ads_ui_fixture.h"

namespace adsui {
namespace {

// Counts objects made from a template.
struct Made : hs::Component {
  // Counts constructions only; destroying the object does not lower the number. The counter is a
  // raw pointer, so it has to outlive every template that captures it.
  explicit Made(int* counter) { ++*counter; }
};

class TriggerTest : public AdsUiTest {
 protected:
  TriggerTest() {
    set_ids(AdIDs::AdmobInter, AdIDs::AdmobInter2, AdIDs::AdmobInter3, "inter-");
    ReaderXMLController::add_adorderHandler(0, "admob");
    ReaderXMLController::add_adorderHandler(1, "admob");
    ReaderXMLController::add_adorderHandler(2, "admob");
  }
  // A scene with the main-menu triggers; the reader template makes nothing here.
  void build_menu_scene() {
    // The builder runs again on each load and makes new components, so only the static onetime
    // flags carry an earlier visit over to the next one.
    engine->set_build_list({{"menu",
                             [](hs::Engine& e, hs::Scene&) {
                               e.create_object("USER INTERFACE").add<Mainplayprefab>();
                               e.create_object("MainMenuPanel").add<MainMenuadloader>();
                             }},
                            {scenes::kHouseInterstitialName,
                             scenes::build_house_interstitial_scene}});
  }
  template <class T>
  T& panel(bool interstitial) {
    hs::SceneObject& p = engine->create_object("Panel");
    // The object is switched off before the component is added, so the trigger waits until a test
    // calls set_active(true).
    p.set_active(false);
    T& t = p.add<T>(interstitial);
    return t;
  }
  int shows() const { return calls("admob.interstitial.show"); }
};

TEST_F(TriggerTest, TheFirstMainMenuVisitShowsNoInterstitialALaterOneDoes) {
  start_caller();
  // Gives the interstitial time to load, so that the zero shows below come from the first visit
  // and not from a lack of ads.
  step(2);
  build_menu_scene();
  engine->load_scene_now("menu");
  step(3);
  EXPECT_EQ(shows(), 0);
  EXPECT_FALSE(Mainplayprefab::onetime);
  EXPECT_FALSE(MainMenuadloader::onetime);

  engine->load_scene("menu");
  step(3);
  EXPECT_GT(shows(), 0);
}

TEST_F(TriggerTest, TheMainMenuCreatesTheReaderOnlyOnItsFirstVisit) {
  int readers = 0;
  const hs::Template reader{"xml_Readerobj", [&readers](hs::SceneObject& r) { r.add<Made>(&readers); }};
  engine->create_object("Root").add<Mainplayprefab>(reader);
  engine->create_object("Root").add<Mainplayprefab>(reader);  // still the first visit
  step(1);
  engine->create_object("Root").add<Mainplayprefab>(reader);
  step(1);
  // The two objects added before the first step make one reader each, 1 + 1 = 2. The third comes
  // after a step, when the first visit is over, and adds none.
  EXPECT_EQ(readers, 2);
}

TEST_F(TriggerTest, TheLevelSelectionCreatesTheAdCallerOnceBeforeTheReaderFinishes) {
  int callers = 0;
  auto data = std::make_shared<ReaderXMLData>();
  data->AdsCaller = {"AdsCaller", [&callers](hs::SceneObject& r) { r.add<Made>(&callers); }};
  ReaderXMLController::instance = data;
  engine->time().time_scale = 0.0f;
  hs::SceneObject& selection = engine->create_object("LevelSelection_1");
  selection.add<Levelselectionprefab>();
  // No step has run yet: adding the component to an active object is enough to set a stopped clock
  // going again.
  EXPECT_EQ(engine->time().time_scale, 1.0f);
  // Switching the panel off and on enables the trigger a second time. The count must stay at 1,
  // with is_Available_adscallerobj recording that the caller exists.
  selection.set_active(false);
  selection.set_active(true);
  step(1);
  EXPECT_EQ(callers, 1);
  EXPECT_TRUE(data->is_Available_adscallerobj);
}

TEST_F(TriggerTest, PanelsFireTheirPlacements) {
  Adscaller& caller = start_caller();
  step(2);
  struct Case {
    const char* name;
    std::function<void()> open;
    int placements;
  };
  int opened = 0;
  auto open = [&](hs::Component& c) {
    c.object().set_active(true);
    ++opened;
  };
  // Each case holds a function, so its panel is created only when the loop calls it, after that
  // case's baseline is taken. The lambdas capture by reference and must not outlive this test.
  const Case cases[] = {
      {"exit, interstitial", [&] { open(panel<onenableexit>(true)); }, 1},
      {"exit, not interstitial", [&] { open(panel<onenableexit>(false)); }, 0},
      {"level selection, interstitial", [&] { open(panel<onenableLSelection>(true)); }, 1},
      {"level selection, not interstitial", [&] { open(panel<onenableLSelection>(false)); }, 0},
      {"success", [&] { open(panel<onenablefailsuccess>(true)); }, 1},
  };
  for (const Case& c : cases) {
    const int before = shows();
    c.open();
    EXPECT_EQ(shows() - before, c.placements) << c.name;
    step(3);  // the shown ad closes and the next one loads
  }
  // The pause panel walks the rotation.
  for (int i = 0; i < 3; ++i) {
    // With false this trigger acts as the pause panel. Three openings take pausecount through 1
    // and 2 and back to 0.
    panel<onenablefailsuccess>(false).object().set_active(true);
    step(3);
  }
  EXPECT_EQ(caller.pausecount, 0);
  // One opening for each of the five cases; the pause panels above are activated directly and so
  // are not counted.
  EXPECT_EQ(opened, 5);
}

// The fixture has already set identifiers and network lists, but start_caller() is not called. The
// empty call list shows that configuration alone makes no trigger reach the backend.
TEST_F(TriggerTest, WithoutAnAdCallerTriggersDoNothing) {
  panel<onenableexit>(true).object().set_active(true);
  panel<onenablefailsuccess>(false).object().set_active(true);
  engine->create_object("Gameplay").add<Gameplayprefab>();
  step(2);
  EXPECT_TRUE(fake->calls().empty());
}

}  // namespace
}  // namespace adsui
