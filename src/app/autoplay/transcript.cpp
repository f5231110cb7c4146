/*
 * Compares the game's state after each engine frame with what it remembered from the frame before,
 * and writes a line when something changed. Scene and ads are watched all the time; shots, kills,
 * rewards, bullet time and outcome only while a started HUD exists. Remembered handles and
 * counters keep an event from being written twice, and the same steps fill the RunSummary that
 * finish prints. Observe has to run every frame, since a change that comes and goes between two
 * calls is missed.
 */
#include "app/autoplay/transcript.h"

#include <algorithm>
#include <vector>

#include "animals/DamageManager.h"
#include "core/GlobalScripts.h"
#include "core/SavedProgress.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/Timer.h"
#include "platform/ad_sdk/ad_screen.h"
#include "platform/render/render.h"
#include "rifle/Gun.h"

namespace hs::autoplay {
namespace {

GamePlay_UI_Handler_Tarn* hud() { return GamePlay_UI_Handler_Tarn::instance.get().get(); }

bool shown(const Ref<SceneObject>& o) { return o && o->active_in_hierarchy(); }

// Empty both when the object is gone and when it carries no Text.
std::string text_of(const Ref<SceneObject>& o) {
  if (SceneObject* s = o.get())
    if (Text* t = s->get_component<Text>()) return t->text;
  return {};
}

}  // namespace

// Flushed line by line, so the account is complete up to the last event even if the run breaks
// off.
void Transcript::line(const std::string& text) { out_ << text << '\n' << std::flush; }

void Transcript::observe(Engine& engine) {
  summary_.frames = engine.time().frame_count;
  summary_.game_seconds = engine.time().real_time;
  observe_scene(engine);
  // A network's full-screen ad, or the house one in its own scene.
  const bool ad = full_screen_close_button().has_value() || engine.find("HouseAdCanvas") != nullptr;
  // Checked outside observe_hunt, which returns early without a HUD, so ads over the menus are
  // written too.
  if (ad != ad_up_) line(ad ? "ad: a full-screen ad is shown" : "ad: closed");
  ad_up_ = ad;
  observe_hunt(engine);
}

void Transcript::observe_scene(Engine& engine) {
  const std::string scene = engine.active_scene_name();
  if (scene == scene_) return;
  scene_ = scene;
  line("scene: " + scene);
  // Taken at the first scene only: -1 marks a start not yet read. Setting coins_ to the same
  // amount keeps the balance saved from earlier runs from passing for a reward.
  if (summary_.coins_at_start < 0) {
    summary_.coins_at_start = SavedProgress::GetInt(SavedProgress::Coins);
    coins_ = summary_.coins_at_start;
  }
}

void Transcript::observe_hunt(Engine& engine) {
  GamePlay_UI_Handler_Tarn* h = hud();
  if (!h || !h->started()) return;
  Ref<Component> now(h);
  // The HUD can be up before its text is filled in, so the briefing counts as seen only once panel
  // and text are both there. After that the handle matches and this block is skipped until another
  // HUD appears.
  if (!(briefed_hud_ == now) && shown(h->ObjectivePanel) && h->ObjectiveText &&
      !h->ObjectiveText->text.empty()) {
    briefed_hud_ = now;
    // Kills are counted from here, so a count left from an earlier mission is not added again.
    killed_ = DamageManager::KilledAnimal;
    // Rounds lying in the scene before the hunt are no shots.
    bullets_.clear();
    for (SceneObject* b : engine.find_all_with_tag("Bullet")) bullets_.push_back(Ref<SceneObject>(b));
    line("briefing: " + h->ObjectiveText->text);
  }
  // Fire comes before rewards: it sets shot_distance_, which the hit lines quote, so a bullet that
  // fires and pays in one frame gets its own range.
  observe_fire(engine);
  observe_shots(engine);
  if (DamageManager::KilledAnimal > killed_) {
    summary_.kills += DamageManager::KilledAnimal - killed_;
    killed_ = DamageManager::KilledAnimal;
    line("kill " + std::to_string(killed_) + "/" +
         std::to_string(h->KillTarget(GlobalScripts::CurrLevelIndex)));
  }
  // Also follows the counter down. If it goes from 3 back to 0, the next kill makes it 1 and is
  // still counted as one.
  killed_ = DamageManager::KilledAnimal;
  observe_bullet_time(engine);
  const bool paused = shown(h->pausedPanel);
  if (paused != paused_) line(paused ? "paused" : "resumed");
  paused_ = paused;
  observe_outcome(engine);
}

// A shot is a bullet leaving the rifle; the range read-out beside the crosshair says how far
// its aim was.
void Transcript::observe_fire(Engine& engine) {
  std::vector<Ref<SceneObject>> now;
  for (SceneObject* bullet : engine.find_all_with_tag("Bullet")) {
    Ref<SceneObject> ref(bullet);
    now.push_back(ref);
    // A bullet lives for many frames; only one absent from the last frame's list is a new shot.
    if (std::find(bullets_.begin(), bullets_.end(), ref) != bullets_.end()) continue;
    ++summary_.shots;
    SceneObject* readout = engine.find("showDistance");
    Text* t = readout ? readout->get_component<Text>() : nullptr;
    shot_distance_ = t ? t->text : std::string();
    line("shot " + std::to_string(summary_.shots) +
         (shot_distance_.empty() ? std::string() : " at " + shot_distance_));
  }
  // Replaced, not appended to, so bullets that have left the scene drop out of the list.
  bullets_ = std::move(now);
}

// Each reward the HUD pays shows its banner and adds its coins; the banner names the zone.
void Transcript::observe_shots(Engine&) {
  GamePlay_UI_Handler_Tarn* h = hud();
  const int coins = SavedProgress::GetInt(SavedProgress::Coins);
  int paid = coins - coins_;
  // Moved before the early return, so a drop in coins lowers the baseline and the next reward is
  // measured in full.
  coins_ = coins;
  if (paid <= 0) return;
  const std::string banner = text_of(h->hitText);
  // Two rewards in one frame are rare but possible: split the coins, the banner showing the
  // last one.
  constexpr int head = GamePlay_UI_Handler_Tarn::kHeadShotCoins;
  constexpr int body = GamePlay_UI_Handler_Tarn::kBodyShotCoins;
  while (paid >= head) {
    // Unless the banner says body shot, a sum that head-shot rewards don't divide evenly must hold
    // a body shot. For one of each, the body reward comes off first and exactly one head-shot
    // reward is left for the next round. A rest smaller than a head-shot reward ends the loop
    // unwritten.
    const bool is_body = paid >= body && (banner == "BODY SHOT" || paid % head != 0);
    (is_body ? summary_.body_shots : summary_.head_shots)++;
    std::string text = is_body ? "BODY SHOT" : "HEAD SHOT";
    if (!shot_distance_.empty()) text += " at " + shot_distance_;
    line("hit: " + text);
    paid -= is_body ? body : head;
  }
}

// Bullet time: the player's view gives way to the camera riding the bullet, in slowed time,
// and comes back once the bullet is gone.
void Transcript::observe_bullet_time(Engine& engine) {
  Gun* gun = Gun::instance.get().get();
  Camera* view = gun ? gun->NormalCamera.get() : nullptr;
  if (!view) return;
  // Both signs are needed: the view camera may be off for other reasons, and time may slow with
  // the view still on.
  const bool riding = !view->enabled() && engine.time().time_scale < 0.5f;
  if (riding && !in_bullet_time_) {
    ++summary_.bullet_times;
    line("bullet time: entered");
  } else if (!riding && in_bullet_time_ && view->enabled()) {
    line("bullet time: left, the hunter's view is back");
  }
  // With the view off but time back at normal speed, neither state is certain and the old one is
  // kept. The end is thus written once, when the camera returns, and not when time speeds up.
  if (riding || view->enabled()) in_bullet_time_ = riding;
}

void Transcript::observe_outcome(Engine&) {
  GamePlay_UI_Handler_Tarn* h = hud();
  Ref<Component> now(h);
  // The outcome panel stays up for many frames; remembering its HUD counts the mission once.
  if (outcome_hud_ == now) return;
  const int L = GlobalScripts::CurrLevelIndex;
  // The index starts at 0, so index 4 is written as mission 5.
  const std::string mission = "mission " + std::to_string(L + 1);
  if (shown(h->everything_panels) || shown(h->successPanel)) {
    outcome_hud_ = now;
    ++summary_.missions_played;
    ++summary_.missions_won;
    line("outcome: " + mission + " completed");
    progress_line();
  } else if (shown(h->failedPanel)) {
    outcome_hud_ = now;
    ++summary_.missions_played;
    ++summary_.missions_lost;
    Timer* clock = Timer::TimeManager_Tarn.get().get();
    // Only a visible time-up sign makes it a timeout; without a Timer the other wording is used.
    const bool time_up = clock && shown(clock->Timeup);
    line("outcome: " + mission + " failed, " + (time_up ? "time is up" : "the hunter was killed"));
    progress_line();
  }
}

void Transcript::progress_line() {
  summary_.coins = SavedProgress::GetInt(SavedProgress::Coins);
  summary_.unlocked = SavedProgress::GetInt(SavedProgress::Unlocked);
  line("coins: " + std::to_string(summary_.coins) +
       "  Unlocked: " + std::to_string(summary_.unlocked));
}

void Transcript::finish(Engine& engine) {
  // Read afresh, because coins and unlocks can change after the last outcome line.
  summary_.frames = engine.time().frame_count;
  summary_.game_seconds = engine.time().real_time;
  summary_.coins = SavedProgress::GetInt(SavedProgress::Coins);
  summary_.unlocked = SavedProgress::GetInt(SavedProgress::Unlocked);
  const RunSummary& s = summary_;
  line("summary:");
  line("  missions " + std::to_string(s.missions_played) + " (won " +
       std::to_string(s.missions_won) + ", lost " + std::to_string(s.missions_lost) + ")");
  line("  shots " + std::to_string(s.shots) + ", head shots " + std::to_string(s.head_shots) +
       ", body shots " + std::to_string(s.body_shots) + ", kills " + std::to_string(s.kills) +
       ", bullet time " + std::to_string(s.bullet_times));
  // The start is still -1 if no scene was ever observed; max turns that into 0. Spending can make
  // the difference negative: 1000 at the start and 400 now gives -600.
  line("  coins " + std::to_string(s.coins) + " (" +
       std::to_string(s.coins - std::max(s.coins_at_start, 0)) + " this run)  Unlocked " +
       std::to_string(s.unlocked));
  // The cast drops the fraction: 59.9 seconds are written as 59.
  line("  frames " + std::to_string(s.frames) + ", " + std::to_string(static_cast<long>(s.game_seconds)) +
       " s of play");
}

}  // namespace hs::autoplay
