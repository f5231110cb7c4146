// The mission selection panel of the main menu: 30 mission buttons, a card per mission
// with its hunt and time limit, the environment choice, and the gun shop step.
#include <algorithm>
#include <string>

#include "scenes/ground_pictures.h"
#include "scenes/main_menu_parts.h"
#include "scenes/mission_cards.h"
#include "scenes/still_pictures.h"
#include "scenes/ui_kit.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"

namespace scenes::main_menu {
namespace {

namespace kit = ui_kit;
using hs::Color;
using hs::Vec2;

constexpr int kMissionButtons = 30;
constexpr int kColumns = 6;
const Color kCardBackdrop = Color::from_bytes(16, 26, 18, 250);
// While a mission's card is open the grid lies under a shade, out of sight and out of reach.
const Color kGridShade = Color::from_bytes(14, 24, 17, 255);
// Asked when the panel is built: the platform is known by then.
Vec2 title_pos() {
  return ui_kit::clear_of_top_banner({0, 290}, {800, 70});
}
const Color kMarker = Color::from_bytes(250, 220, 110, 160);

using Selection = LevelSelection_Tarn;

// A mission not yet open shows a padlock instead of looking merely dim.
class MissionLockLook : public hs::Component {
 public:
  hs::Ref<hs::Button> button;
  hs::Ref<hs::SceneObject> lock;
  void on_late_frame() override {
    const hs::Button* b = button.get();
    if (hs::SceneObject* l = lock.get(); b && l && l->active_self() == b->interactable)
      l->set_active(!b->interactable);
  }
};

// A short line under the grid that goes by itself (real time: the menu may be paused).
class MenuToast : public hs::Component {
 public:
  static constexpr float Seconds = 2.5f;
  void say(const std::string& line) {
    if (auto* text = get_component<hs::Text>()) text->text = line;
    left_ = Seconds;
  }
  void on_frame() override {
    if (left_ <= 0) return;
    left_ -= engine().time().unscaled_delta;
    if (left_ <= 0)
      if (auto* text = get_component<hs::Text>()) text->text.clear();
  }

 private:
  float left_ = 0;
};

// What a locked mission says when it is clicked: the mission to finish to move on.
std::string locked_line(const Selection& s, int buttons) {
  const int open = std::clamp(s.UnlockedLevels, 0, buttons - 1);
  return "COMPLETE MISSION " + std::to_string(open + 1) + " FIRST";
}

void bind(hs::Button& b, Selection& s, std::function<void(Selection&)> fn) {
  kit::on_click<Selection>(b, s, std::move(fn));
}

// A mission button: its number, then the marker children the selection switches
// (1 the selection effect, 4 the highlight) around the mission's animal and time limit.
hs::SceneObject& mission_button(hs::Engine& engine, hs::SceneObject& grid, int mission,
                                const MissionCardText& text) {
  const int col = mission % kColumns;
  const int row = mission / kColumns;
  const Vec2 pos{-450.0f + 180.0f * static_cast<float>(col),
                 170.0f - 95.0f * static_cast<float>(row)};
  hs::Button& b = kit::button(engine, "Level" + std::to_string(mission + 1), grid,
                              std::to_string(mission + 1), pos, {160, 80});
  // Missions not yet open are plainly greyed out.
  b.colors.disabled = Color(0.45f, 0.45f, 0.45f, 0.6f);
  hs::SceneObject& o = b.object();
  o.transform().child(0).set_local_position({0, 8, 0});
  kit::image(engine, "SelectEffect", o, {0, 0}, {168, 88}, kMarker).object().set_active(false);
  kit::label(engine, "Animal", o, text.animal, {0, -22}, {160, 22}, 14);
  kit::label(engine, "Clock", o, text.clock, {0, 30}, {160, 20}, 13);
  kit::image(engine, "Highlight", o, {0, 0}, {176, 96}, kMarker).object().set_active(false);
  for (int i = 1; i < o.transform().child_count(); ++i)
    if (auto* g = o.transform().child(i).object().get_component<hs::Graphic>())
      g->raycast_target = false;
  // After the markers, so their places among the children stay as the selection counts them.
  hs::SceneObject& lock = kit::lock_icon(engine, "Lock", o, {62, 22}, 26);
  MissionLockLook& look = o.add<MissionLockLook>();
  look.button = b;
  look.lock = lock;
  return o;
}

hs::SceneObject& mission_card(hs::Engine& engine, hs::SceneObject& container, int mission,
                              const MissionCardText& text, Selection& selection) {
  hs::SceneObject& card =
      kit::box(engine, "Mission" + std::to_string(mission + 1), container, {0, -20}, {760, 440});
  // Everything below the title band, the grid included (the card sits 20 units low).
  kit::image(engine, "GridShade", card, {0, -50}, {1280, 580}, kGridShade);
  kit::card(engine, "CardBackdrop", card, {0, 0}, {760, 440}, kCardBackdrop);
  kit::label(engine, "Number", card, "MISSION " + std::to_string(mission + 1), {0, 170}, {600, 60},
             40);
  kit::label(engine, "Hunt", card, text.hunt, {0, 70}, {700, 60}, 34);
  kit::label(engine, "Time", card, text.time, {0, 0}, {700, 50}, 28);
  bind(kit::button(engine, "SelectBtn", card, "SELECT", {150, -150}), selection,
       [mission](Selection& s) { s.SelectLevel(mission); });
  bind(kit::button(engine, "BackBtn", card, "BACK", {-150, -150}), selection,
       [](Selection& s) { s.OnBackToMissions(); });
  card.set_active(false);
  return card;
}

void build_mission_list(hs::Engine& engine, hs::SceneObject& panel, Selection& selection,
                        USER_INTERFACE& menu) {
  hs::SceneObject& list = kit::panel(engine, "LevelsSelectionPanel", panel);
  selection.LevelsSelectionPanel = list;
  selection.titleTxt[0] =
      kit::label(engine, "TitleMissions", list, "SELECT MISSION", title_pos(), {800, 70}, 48)
          .object();
  hs::Text& card_title =
      kit::label(engine, "TitleBriefing", list, "MISSION BRIEFING", title_pos(), {800, 70}, 48);
  card_title.object().set_active(false);
  selection.titleTxt[1] = card_title.object();

  hs::SceneObject& grid = kit::panel(engine, "Missions", list);
  const std::vector<MissionCardText> texts = mission_card_texts(kMissionButtons);
  for (int m = 0; m < kMissionButtons; ++m) {
    hs::SceneObject& b = mission_button(engine, grid, m, texts[static_cast<std::size_t>(m)]);
    selection.Levels.push_back(b);
    hs::Ref<hs::SceneObject> button_ref(b);
    bind(*b.get_component<hs::Button>(), selection, [m, button_ref](Selection& s) {
      s.Backtomain();  // one highlight at a time
      if (hs::SceneObject* o = button_ref.get())
        o->transform().child(Selection::HighlightChild).object().set_active(true);
      s.SelectMission(m);
    });
  }
  hs::Text& hint = kit::label(engine, "LockedHint", list, "", {0, -300}, {700, 44}, 28);
  hint.color = kit::kTitleColour;
  MenuToast& toast = hint.object().add<MenuToast>();
  hs::Ref<MenuToast> toast_ref(toast);
  hs::Ref<Selection> selection_ref(selection);
  for (const shell::ObjectRef& level : selection.Levels) {
    hs::Button* b = level->get_component<hs::Button>();
    b->on_refused_click.push_back([toast_ref, selection_ref] {
      MenuToast* t = toast_ref.get();
      const Selection* s = selection_ref.get();
      if (t && s) t->say(locked_line(*s, kMissionButtons));
    });
  }
  hs::SceneObject& cards = kit::panel(engine, "LevelsContainer", list);
  for (int m = 0; m < kMissionButtons; ++m)
    selection.LevelsContainer.push_back(
        mission_card(engine, cards, m, texts[static_cast<std::size_t>(m)], selection));

  hs::Button& back = kit::button(engine, "BackMain", list, "BACK", {-520, -300}, {180, 56});
  kit::on_click<USER_INTERFACE>(back, menu, [](USER_INTERFACE& m) { m.OnBackToMain(); });
  selection.BackMain = back.object();
}

void build_environment_choice(hs::Engine& engine, hs::SceneObject& panel, Selection& selection) {
  hs::SceneObject& env = kit::panel(engine, "EnvirponmentPanel", panel, false);
  selection.EnvirponmentPanel = env;
  kit::label(engine, "Title", env, "CHOOSE ENVIRONMENT",
             kit::clear_of_top_banner({0, 290}, {800, 70}), {800, 70}, 48);
  struct Choice {
    const char* name;
    const char* caption;
    int mode;
    Color colour;
    const char* picture;
  };
  const Choice choices[] = {
      {"Snow", "SNOW", 0, Color::from_bytes(110, 135, 165), kSnowPicture},
      {"Forest", "FOREST", 1, Color::from_bytes(40, 110, 50), kForestPicture},
      {"Desert", "DESERT", 2, Color::from_bytes(200, 160, 90), kDesertPicture}};
  // Drawn as the choice opens, then kept: redrawn every frame, the three grounds cost every
  // menu screen as much to draw again as the screen itself.
  hs::SceneObject& grounds = build_ground_pictures(engine);
  grounds.set_active(false);
  env.add<StillPictures>().pictures = grounds;
  for (int i = 0; i < 3; ++i) {
    const Choice& c = choices[i];
    hs::Button& b =
        kit::button(engine, c.name, env, "", {-380.0f + 380.0f * static_cast<float>(i), 0},
                    {340, 240}, c.colour);
    // The ground itself, as the game draws it, with its name on a strip along the foot.
    kit::image(engine, "Picture", b.object(), {0, 0}, {328, 228}, Color::white(), c.picture)
        .raycast_target = false;
    kit::image(engine, "Strip", b.object(), {0, -94}, {328, 40}, Color(0, 0, 0, 0.55f))
        .raycast_target = false;
    kit::label(engine, "Caption", b.object(), c.caption, {0, -94}, {328, 40}, 28);
    const int mode = c.mode;
    bind(b, selection, [mode](Selection& s) {
      s.Environmen_Sel(mode);
      s.Select_Env();
      // The gun step opens with the rifle on show checked, and its go button live again
      // (leaving the panel earlier switched it off).
      if (Guns_Selection_Tarn* shop = s.GunSelectionPanel->get_component<Guns_Selection_Tarn>())
        shop->Guns_Selected();
      if (hs::Button* start = s.Start_button.get()) start->interactable = true;
    });
  }
  // Back to the mission list, to pick another mission.
  bind(kit::button(engine, "BackBtn", env, "BACK", {-520, -300}, {180, 56}), selection,
       [](Selection& s) {
         shell::Hide(s.EnvirponmentPanel);
         shell::Show(s.LevelsSelectionPanel);
         s.OnBackToMissions();
       });
}

}  // namespace

hs::SceneObject& build_mission_selection(hs::Engine& engine, hs::SceneObject& canvas,
                                         USER_INTERFACE& menu) {
  hs::SceneObject& panel = kit::panel(engine, "LevelSelection_1", canvas, false);
  Selection& selection = panel.add<Selection>();
  build_mission_list(engine, panel, selection, menu);
  build_environment_choice(engine, panel, selection);
  build_gun_shop(engine, panel, selection);
  return panel;
}

}  // namespace scenes::main_menu
