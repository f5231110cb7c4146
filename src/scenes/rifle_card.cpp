/*
 * Turns a rifle's table row into the texts and bar lengths of its shop card. rifle_card formats
 * one rifle on its own, while figure_shares has to read the whole table, since each bar is
 * measured against the best figure in it. Both take the magnification from zoom_power, so the
 * printed zoom and its bar rest on the same value.
 */
#include "scenes/rifle_card.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace scenes {
namespace {

// The player's camera keeps the engine's default view when no scope is up.
constexpr float kUnzoomedFieldOfView = 60.0f;

// The scope's strongest magnification against the player's unzoomed view; 0 without a
// usable level.
float zoom_power(const std::vector<float>& fields_of_view) {
  if (fields_of_view.empty()) return 0;
  // The smallest field of view magnifies most: levels of 30, 15 and 6 degrees give 60 / 6 = 10.
  const float narrowest = *std::min_element(fields_of_view.begin(), fields_of_view.end());
  return narrowest > 0 ? kUnzoomedFieldOfView / narrowest : 0;
}

// Magnification to a tenth where it is not whole.
std::string zoom_text(const std::vector<float>& fields_of_view) {
  // Example: a narrowest view of 7 degrees gives 8.571, rounded to 8.6 and printed as "8.6x"; 20
  // degrees gives a plain "3x".
  const float power = std::round(zoom_power(fields_of_view) * 10.0f) / 10.0f;
  if (power <= 0) return "-";
  std::string text = std::to_string(static_cast<int>(power));
  // Rounded again before the last digit is taken, because 8.6 times ten may come out just under 86
  // as a float and would be cut to 85.
  const int tenth = static_cast<int>(std::lround(power * 10.0f)) % 10;
  if (tenth != 0) text += "." + std::to_string(tenth);
  return text + "x";
}

std::string capitals(std::string text) {
  // toupper is undefined for negative values, which bytes above 127 are where char is signed,
  // hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Rounds to the nearest centimetre: 0.584 m gives "58". A strike above the aim comes out with a
// minus sign.
std::string drop_text(float metres) {
  return std::to_string(static_cast<int>(std::lround(metres * 100.0f)));
}

RifleCard rifle_card(const RifleEntry& rifle) {
  RifleCard card;
  card.name = capitals(rifle.name);
  card.rows = {{{"DAMAGE", std::to_string(rifle.damage)},
                {"ZOOM", zoom_text(rifle.zoom)},
                {"MAGAZINE", std::to_string(rifle.clip_size)},
                {"RECOIL", std::to_string(static_cast<int>(std::lround(rifle.kick))) + "\u00b0"}}};
  const hs::Ballistics flight = rifle.flight();
  for (std::size_t i = 0; i < card.drop.size(); ++i) {
    const float range = 100.0f * static_cast<float>(i + 1);
    card.drop[i] = {std::to_string(static_cast<int>(range)) + " M",
                    drop_text(flight.at_range(range).drop)};
  }
  return card;
}

std::array<float, 4> figure_shares(const RifleTable& table, int rifle) {
  auto figures = [](const RifleEntry& r) {
    return std::array<float, 4>{static_cast<float>(r.damage), zoom_power(r.zoom),
                                static_cast<float>(r.clip_size), r.kick};
  };
  std::array<float, 4> shares{};
  // Checked first because at() throws for an index outside the table.
  if (rifle < 0 || rifle >= table.size()) return shares;
  std::array<float, 4> best{};
  for (int n = 0; n < table.size(); ++n) {
    const std::array<float, 4> f = figures(table.at(n));
    for (std::size_t i = 0; i < best.size(); ++i) best[i] = std::max(best[i], f[i]);
  }
  const std::array<float, 4> own = figures(table.at(rifle));
  // Example: damage 10 against a best of 40 fills a quarter of the bar. A best of 0 would divide
  // by zero, so that bar stays empty; the clamp also turns a negative kick, which the table
  // accepts, into 0.
  for (std::size_t i = 0; i < shares.size(); ++i)
    shares[i] = best[i] > 0 ? std::clamp(own[i] / best[i], 0.0f, 1.0f) : 0.0f;
  return shares;
}

}  // namespace scenes
