#include "app/autoplay/player.h"

#include <charconv>

#include "platform/ad_sdk/ad_screen.h"
#include "platform/services/files.h"

namespace hs::autoplay {
namespace {

constexpr double kTapPause = 0.25;  // seconds between taps: the screen settles first
constexpr int kLastMission = 29;
constexpr int kLastRifle = 5;
const char* const kEnvironmentButtons[] = {"Snow", "Forest", "Desert"};

bool to_int(std::string_view text, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

}  // namespace

MissionListParse parse_mission_list(const std::string& text) {
  MissionListParse r;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const size_t dash = part.find('-');
    int a = 0, b = 0;
    const bool ok = dash == std::string_view::npos
                        ? to_int(part, a) && (b = a, true)
                        : to_int(part.substr(0, dash), a) && to_int(part.substr(dash + 1), b);
    if (!ok || a < 0 || b > kLastMission || a > b) {
      r.error = "missions are 0 to 29, as a list like 0-29 or 0,3,5-7, not " + quote_input(text);
      r.missions.clear();
      return r;
    }
    for (int m = a; m <= b; ++m) r.missions.push_back(m);
  }
  if (r.missions.empty()) r.error = "no missions in " + quote_input(text);
  return r;
}

bool Player::tap(const Eyes& eyes, Hands& hands, const std::string& name) {
  std::optional<Rect> r = eyes.control(name);
  if (!r) return false;
  hands.tap(*r);
  return true;
}

int Player::wanted_mission() const {
  if (next_ < plan_.missions.size()) return plan_.missions[next_];
  return -1;  // whatever the menu offers last
}

int Player::wanted_environment() const {
  if (plan_.environment) return *plan_.environment;
  const int m = wanted_mission();
  return (m < 0 ? static_cast<int>(next_) : m) % 3;
}

void Player::mission_ended(bool won) {
  ++seen_outcomes_;
  in_mission_ = false;
  hunter_.reset();
  if (won || ++losses_ >= plan_.tries_per_mission) {
    losses_ = 0;
    ++next_;
  }
  const bool list_done = !plan_.missions.empty() && next_ >= plan_.missions.size();
  if ((plan_.count >= 0 && seen_outcomes_ >= plan_.count) || list_done) done_ = true;
}

void Player::act(const Eyes& eyes, Hands& hands, double now, int) {
  if (done_) return;
  // A full-screen ad has the screen until it is closed.
  if (std::optional<Rect> close = full_screen_close_button()) {
    if (now >= calm_until_) {
      hands.tap(*close);
      calm_until_ = now + kTapPause;
    }
    return;
  }
  // The house full-screen ad covers everything below it too: a person closes it with its X.
  if (eyes.sees("HouseAdCanvas")) {
    if (now >= calm_until_ && tap(eyes, hands, "CloseBtn")) calm_until_ = now + kTapPause;
    return;
  }
  // The hunt needs every frame (aiming); menus are tapped at a person's pace.
  if (act_in_hunt(eyes, hands, now)) return;
  if (now < calm_until_) return;
  if (act_on_startup(eyes, hands) || act_in_menu(eyes, hands)) calm_until_ = now + kTapPause;
}

bool Player::act_on_startup(const Eyes& eyes, Hands& hands) { return tap(eyes, hands, "AgreeBtn"); }

bool Player::act_in_menu(const Eyes& eyes, Hands& hands) {
  // Anything that asks to leave the game is declined.
  if (tap(eyes, hands, "NoBtn")) return true;
  if (tap(eyes, hands, "Playbtn")) return true;
  if (eyes.sees("GunSelectionPanel")) return act_in_shop(eyes, hands);
  if (eyes.sees("EnvirponmentPanel"))
    return tap(eyes, hands, kEnvironmentButtons[wanted_environment()]);
  if (tap(eyes, hands, "SelectBtn")) return true;
  if (eyes.sees("Level1")) {
    const int wanted = wanted_mission();
    // The mission asked for when it is open, else the furthest one open: winning that opens
    // the next.
    if (wanted >= 0 && tap(eyes, hands, "Level" + std::to_string(wanted + 1))) {
      playing_ = wanted;
      return true;
    }
    for (int m = kLastMission; m >= 0; --m)
      if (tap(eyes, hands, "Level" + std::to_string(m + 1))) {
        playing_ = m;
        return true;
      }
  }
  return false;
}

// The shop shows one rifle's card at a time. With a rifle asked for, the player pages to it,
// buys it when the coins on show cover its price (else takes rifle 0); otherwise it looks at
// every card once and takes the best rifle it owns or can afford.
bool Player::act_in_shop(const Eyes& eyes, Hands& hands) {
  int shown = -1;
  for (int n = 0; n <= kLastRifle && shown < 0; ++n)
    if (eyes.sees("Specification" + std::to_string(n))) shown = n;
  if (shown < 0) return false;
  const bool owned = eyes.sees("Selectbtn") && !eyes.sees("GunsBuy");
  const std::optional<long> cash = amount_in(eyes.text("Cash"));
  const std::optional<long> price = amount_in(eyes.text("CashRequired"));
  const bool affordable = eyes.sees("GunsBuy") && cash && price && *cash >= *price;
  if (owned || affordable) best_rifle_ = std::max(best_rifle_, shown);
  seen_rifles_ |= 1u << shown;
  int target = 0;
  if (plan_.rifle) {
    target = *plan_.rifle;
    if (shown == target && !owned && !affordable) rifle_out_of_reach_ = true;
    if (rifle_out_of_reach_) target = 0;
  } else {
    const unsigned all = (1u << (kLastRifle + 1)) - 1;
    if (seen_rifles_ != all) return tap(eyes, hands, "NextBtn");
    target = best_rifle_;
  }
  if (shown < target) return tap(eyes, hands, "NextBtn");
  if (shown > target) return tap(eyes, hands, "PreviousBtn");
  if (affordable) return tap(eyes, hands, "GunsBuy");
  if (owned && tap(eyes, hands, "Selectbtn")) {
    seen_rifles_ = 0;
    best_rifle_ = 0;
    rifle_out_of_reach_ = false;
    return true;
  }
  return false;
}

bool Player::act_in_hunt(const Eyes& eyes, Hands& hands, double now) {
  if (!eyes.sees("HuntedAnimal")) return false;
  if (now < calm_until_) return true;
  auto settle = [&] { calm_until_ = now + kTapPause; return true; };
  if (tap(eyes, hands, "crossbutton")) return settle();
  if (eyes.control("Next")) {  // the success panel
    if (in_mission_) mission_ended(true);
    if (done_) return true;
    const int wanted = wanted_mission();
    const bool next_is_wanted = wanted < 0 || wanted == playing_ + 1;
    if (next_is_wanted && tap(eyes, hands, "Next")) ++playing_;
    else tap(eyes, hands, "Home");
    return settle();
  }
  if (eyes.control("Restart") && !eyes.sees("Resume")) {  // the failure panel
    if (in_mission_) mission_ended(false);
    if (done_) return true;
    tap(eyes, hands, losses_ > 0 ? "Restart" : "Home");
    return settle();
  }
  if (eyes.sees("loadingPanel")) return true;
  if (eyes.control("Resume")) {  // back from the pause, after a look at the menu
    tap(eyes, hands, "Resume");
    hands.point_at(eyes.screen_centre());
    return settle();
  }
  if (plan_.pauses && in_mission_ && !paused_this_mission_ && tap(eyes, hands, "PauseButton")) {
    paused_this_mission_ = true;
    calm_until_ = now + 1.0;
    return true;
  }
  if (eyes.control("OK")) {  // the briefing: read it, then confirm
    if (eyes.text("ObjectiveText").empty()) return true;
    if (!reading_) {  // a moment to read it
      reading_ = true;
      calm_until_ = now + 1.0;
      return true;
    }
    reading_ = false;
    in_mission_ = true;
    hunter_.reset();
    tap(eyes, hands, "OK");
    // The pointer rests mid-screen, under the crosshair and clear of the HUD's buttons.
    hands.point_at(eyes.screen_centre());
    return settle();
  }
  hunter_.act(eyes, hands, now);
  return true;
}

}  // namespace hs::autoplay
