/*
 * Builds the whole in-game HUD on one canvas and hands its parts to the components that drive it.
 * The mission handler gets the panels, labels and music, the timer its clock and time-up label,
 * the tracker its fade cover and banner, and the player's health its bar. Nothing here changes the
 * HUD during play: button presses go to the handler's methods, and the components work through the
 * references stored here. Each of them must therefore exist before the HUD is built.
 */
#include "scenes/gameplay/gameplay_hud.h"

#include <functional>

#include "animals/DamageCharacter.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/ObjectiveHandler.h"
#include "missions/Timer.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "scenes/ui_kit.h"

namespace scenes::gameplay {
namespace {

namespace kit = scenes::ui_kit;
using Hud = GamePlay_UI_Handler_Tarn;

const hs::Color kPanel = hs::Color(0, 0, 0, 0.7f);
const hs::Color kGo = hs::Color::from_bytes(40, 110, 50);
const hs::Color kStop = hs::Color::from_bytes(150, 45, 40);
// Warnings in text: a light red that stands off the dark panels (the renderer rims it).
const hs::Color kWarning = hs::Color::from_bytes(255, 96, 80);

// Takes a pointer to one of the handler's methods, so each button's wiring fits on one line; the
// lambda calls it on the handler that the click helper passes in.
void bind(hs::Button& button, Hud& hud, void (Hud::*handler)()) {
  kit::on_click<Hud>(button, hud, [handler](Hud& h) { (h.*handler)(); });
}

hs::Ref<hs::SceneObject> ref(hs::SceneObject& o) {
  return hs::Ref<hs::SceneObject>(&o);
}

// A full-screen panel with a title and a column of buttons.
hs::SceneObject& outcome_panel(hs::Engine& engine, hs::SceneObject& canvas, const char* name,
                               const char* title, hs::Color title_color) {
  hs::SceneObject& p = kit::panel(engine, name, canvas, false, kPanel);
  kit::label(engine, "Title", p, title, {0, 200}, {800, 90}, 64).color = title_color;
  return p;
}

// The music follows the object's active state: switching the object on starts the loop. The
// slider's music is therefore built inactive and stays silent until its object is switched on,
// while the gameplay music is active from the start.
void music(hs::Engine& engine, hs::SceneObject& parent, const char* name, const char* clip,
           bool active, hs::Ref<hs::SceneObject>& field) {
  hs::SceneObject& o = engine.create_object(name, &parent);
  auto& source = o.add<hs::AudioSource>();
  source.clip = hs::audio::builtin(clip);
  source.loop = true;
  source.play_on_enable = true;
  source.volume = 0.6f;
  source.bus = hs::AudioBus::music;
  o.set_active(active);
  field = ref(o);
}

void build_play_labels(hs::Engine& engine, hs::SceneObject& canvas, Hud& hud, Timer& timer) {
  // The position goes through the banner helper so that the animal's name is not hidden under a
  // banner at the top of the screen.
  hud.Animalname = kit::label(engine, "Animalname", canvas, "",
                              kit::clear_of_top_banner({0, 320}, {700, 50}), {700, 50}, 34);
  hud.HuntedAnimal = kit::label(engine, "HuntedAnimal", canvas, "0/0", {-540, 250}, {200, 50}, 34);
  timer.timerText = kit::label(engine, "timerText", canvas, "", {540, 320}, {200, 50}, 34);

  hs::Text& hit = kit::label(engine, "hitText", canvas, "HEAD SHOT", {0, 160}, {500, 60}, 44);
  hit.color = hs::Color::from_bytes(255, 210, 60);
  hit.object().set_active(false);
  // The handler is given the object, not the text, because this label is shown and hidden as a
  // whole; the score label below works the same way.
  hud.hitText = ref(hit.object());
  hs::Text& amount = kit::label(engine, "ScoreText", canvas, "$300", {0, 110}, {300, 50}, 36);
  amount.color = hs::Color::from_bytes(255, 210, 60);
  amount.object().set_active(false);
  hud.ScoreText = ref(amount.object());

  hs::SceneObject& blood =
      kit::panel(engine, "BloodImage", canvas, false, hs::Color(0.7f, 0, 0, 0.35f));
  // The flash covers the full screen, so it must not catch touches, or the buttons beneath it
  // would be dead while it shows.
  blood.get_component<hs::Image>()->raycast_target = false;
  hud.BloodImage = ref(blood);

  bind(kit::button(engine, "PauseButton", canvas, "II", {590, 250}, {80, 64}), hud,
       &Hud::OnTapPause);
}

void build_briefing(hs::Engine& engine, hs::SceneObject& canvas, Hud& hud) {
  hs::SceneObject& p = kit::panel(engine, "ObjectivePanel", canvas, false, kPanel);
  kit::label(engine, "Title", p, "MISSION", {0, 190}, {600, 80}, 56);
  // Starts empty; the handler holds the label so that the mission's own text can be put in.
  hud.ObjectiveText = kit::label(engine, "ObjectiveText", p, "", {0, 40}, {1100, 160}, 40);
  bind(kit::button(engine, "OK", p, "OK", {0, -180}, {240, 72}, kGo), hud, &Hud::OnObjectiveOk);
  hud.ObjectivePanel = ref(p);
}

// The three outcome panels share one layout: buttons 70 high set 90 apart, which leaves a gap of
// 20. The handler keeps a reference to each panel so it can show the one that is needed.
void build_panels(hs::Engine& engine, hs::SceneObject& canvas, Hud& hud) {
  hs::SceneObject& paused =
      outcome_panel(engine, canvas, "pausedPanel", "PAUSED", hs::Color::white());
  bind(kit::button(engine, "Resume", paused, "RESUME", {0, 40}, {260, 70}, kGo), hud,
       &Hud::OnTapResume);
  bind(kit::button(engine, "Restart", paused, "RESTART", {0, -50}, {260, 70}), hud,
       &Hud::OnTapRestart);
  bind(kit::button(engine, "Home", paused, "HOME", {0, -140}, {260, 70}), hud, &Hud::OnTapHome);
  hud.pausedPanel = ref(paused);

  hs::SceneObject& won = outcome_panel(engine, canvas, "successPanel", "MISSION COMPLETE",
                                       hs::Color::from_bytes(120, 230, 120));
  bind(kit::button(engine, "Next", won, "NEXT", {0, 40}, {260, 70}, kGo), hud, &Hud::OnTapNext);
  // Restarting after a win has its own handler method, unlike the restarts on the pause and
  // failure panels, which share one.
  bind(kit::button(engine, "Restart", won, "RESTART", {0, -50}, {260, 70}), hud,
       &Hud::OnTapRestart_Success);
  bind(kit::button(engine, "Home", won, "HOME", {0, -140}, {260, 70}), hud, &Hud::OnTapHome);
  hud.successPanel = ref(won);

  hs::SceneObject& lost =
      outcome_panel(engine, canvas, "failedPanel", "MISSION FAILED", kWarning);
  // With nothing to resume and no next mission, restarting is the main choice here and takes the
  // green.
  bind(kit::button(engine, "Restart", lost, "RESTART", {0, 0}, {260, 70}, kGo), hud,
       &Hud::OnTapRestart);
  bind(kit::button(engine, "Home", lost, "HOME", {0, -90}, {260, 70}), hud, &Hud::OnTapHome);
  hud.failedPanel = ref(lost);

  // The completion overlay: the kill shown while the player takes it in, then a close
  // button that leads to the success panel.
  hs::SceneObject& overlay =
      kit::panel(engine, "everything_panels", canvas, false, hs::Color(0, 0, 0, 0.35f));
  kit::label(engine, "Title", overlay, "TARGET ELIMINATED", {0, 220}, {900, 90}, 60).color =
      hs::Color::from_bytes(255, 210, 60);
  hs::Button& close = kit::button(engine, "crossbutton", overlay, "X", {560, 300}, {80, 80}, kStop);
  // Hidden apart from its overlay, so the overlay can show the kill for a while before it offers a
  // way out.
  close.object().set_active(false);
  bind(close, hud, &Hud::cross);
  hud.everything_panels = ref(overlay);
  hud.crossbutton = ref(close.object());

  hs::SceneObject& loading = kit::panel(engine, "loadingPanel", canvas, false, hs::Color::black());
  kit::label(engine, "Title", loading, "LOADING", {0, 60}, {600, 80}, 48);
  // Same place and size as the bar drawn on it, so the part not yet loaded stays visible as a
  // faint track.
  kit::image(engine, "BarBack", loading, {0, -40}, {700, 30}, hs::Color(1, 1, 1, 0.2f));
  hs::Image& bar = kit::image(engine, "loadingimage", loading, {0, -40}, {700, 30},
                              hs::Color::from_bytes(240, 190, 60));
  // The fill amount only has an effect on a filled image. It starts at 0, and at 0.5 the bar would
  // show 350 of its 700 units.
  bar.type = hs::ImageType::filled;
  bar.fill_method = hs::FillMethod::horizontal;
  bar.set_fill_amount(0);
  hud.loadingimage = bar;
  hud.loadingPanel = ref(loading);
}

// Over the failure panel the clock's end brings up, between its title and its buttons.
void build_time_up(hs::Engine& engine, hs::SceneObject& canvas, Timer& timer) {
  // Measured from the centres, the title spans 155 to 245 and the restart button ends at 35, so
  // this label, from 70 to 150, touches neither.
  hs::Text& up = kit::label(engine, "Timeup", canvas, "TIME UP", {0, 110}, {600, 80}, 64);
  up.color = kWarning;
  up.object().set_active(false);
  timer.Timeup = ref(up.object());
}

void build_tracker_labels(hs::Engine& engine, hs::SceneObject& canvas, ObjectiveHandler& tracker) {
  // The cover starts clear; the tracker raises its alpha to cover the screen.
  hs::SceneObject& fade = kit::panel(engine, "FadeCover", canvas, false, hs::Color::black());
  hs::Image& cover = *fade.get_component<hs::Image>();
  cover.color.a = 0;
  // Even a clear image can catch touches, and this one covers the full screen, so it must let them
  // through to the buttons.
  cover.raycast_target = false;
  tracker.toFade = cover;
  hs::SceneObject& banner = kit::box(engine, "CheckpointBanner", canvas, {0, 200}, {900, 70});
  banner.add<hs::Image>().color = kPanel;
  // The label is a child of the banner and stays hidden while the banner is off, whatever its
  // text. The kill count below hangs on the canvas, so the banner does not hide it.
  tracker.lastcheckpointtext =
      kit::label(engine, "lastcheckpointtext", banner, "", {0, 0}, {900, 70}, 34);
  banner.set_active(false);
  tracker.killedEnemies =
      kit::label(engine, "killedEnemies", canvas, "", {-540, 200}, {200, 40}, 26);
}

void build_health_bar(hs::Engine& engine, hs::SceneObject& canvas, DamageCharacter& health) {
  hs::SceneObject& frame = kit::box(engine, "HealthBar", canvas, {-490, -320}, {260, 26});
  frame.add<hs::Image>().color = hs::Color(0, 0, 0, 0.5f);
  // The fill is 4 units smaller than its frame each way, so a dark border of 2 shows all round.
  hs::Image& fill = kit::image(engine, "HealthFill", frame, {0, 0}, {256, 22},
                               hs::Color::from_bytes(200, 40, 40));
  fill.type = hs::ImageType::filled;
  // The health component is given the fill only; the frame round it is switched off here and has
  // to be switched on for the bar to be seen.
  health.HealthBar = fill;
  frame.set_active(false);
}

}  // namespace

void build_hud(hs::Engine& engine, Hud& hud, Timer& timer, ObjectiveHandler& tracker,
               DamageCharacter& player_health) {
  // The animals' health bar finds this canvas by its name, so the name must stay "HUDCanvas" and
  // the HUD must be built first; without the canvas that bar is silently not built.
  hs::SceneObject& canvas = kit::canvas(engine, "HUDCanvas", 10);
  build_play_labels(engine, canvas, hud, timer);
  build_health_bar(engine, canvas, player_health);
  build_tracker_labels(engine, canvas, tracker);
  build_briefing(engine, canvas, hud);
  build_panels(engine, canvas, hud);
  // This label hangs on the canvas and not on the failure panel, so it is added after the panels
  // it has to lie over.
  build_time_up(engine, canvas, timer);
  music(engine, canvas, "slidermusic", "zoom_music", false, hud.slidermusic);
  music(engine, canvas, "gameplaymusic", "gameplay_music", true, hud.gameplaymusic);
}

}  // namespace scenes::gameplay
