/*
 * Loads the rifle file into checked rows. read_rifles gets the split rows from read_table,
 * check_row converts and checks one row at a time, and the row is stored only once its number fits
 * too. The first problem ends the reading with an error; rifles accepted before it stay in the
 * result, so look at error before using them.
 */
#include "app/modelgen/rifle_table.h"

#include <algorithm>
#include <array>

#include "app/modelgen/tables.h"

namespace modelgen {
namespace {

// Must cover the cells check_row reads, c[0] to c[12]; read_table refuses a row of any other
// width, so check_row indexes without testing.
constexpr std::size_t kColumns = 13;

bool one_of(const std::string& value, std::initializer_list<const char*> allowed) {
  return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return value == a; });
}

// "a,b,c" as three sizes above zero.
bool sizes(const std::string& cell, std::array<float*, 3> out) {
  // list drops empty items, so "0.6,,0.01,0.009" still counts as three sizes.
  const std::vector<std::string> items = list(cell);
  if (items.size() != out.size()) return false;
  // Values are stored as they are parsed: if the third item is bad, the first two have already
  // been written. read_rifles throws such a row away.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto v = number(items[i]);
    if (!v || *v <= 0) return false;
    *out[i] = *v;
  }
  return true;
}

// Fills r column by column and returns why the row is refused, or an empty string when it is good.
std::string check_row(const std::vector<std::string>& c, RifleRow& r) {
  const auto n = number(c[0]);
  // The round trip through int refuses fractions: 2.5 becomes 2 and no longer matches, while 2.0
  // passes.
  if (!n || *n < 0 || *n != static_cast<float>(static_cast<int>(*n)))
    return "\"" + c[0] + "\" is not a rifle number";
  r.number = static_cast<int>(*n);
  r.name = c[1];
  r.action = c[2];
  if (!one_of(r.action, {"bolt", "lever", "semi"}))
    return "action \"" + r.action + "\" is not bolt, lever or semi";
  r.stock = c[3];
  if (!one_of(r.stock, {"sporter", "straight", "target", "tactical", "chassis"}))
    return "stock \"" + r.stock + "\" is unknown";
  const auto stock = hex_colour(c[4]), trim = hex_colour(c[5]), metal = hex_colour(c[6]);
  if (!stock || !trim || !metal) return "colours must be six hex digits";
  r.stock_colour = *stock;
  r.trim_colour = *trim;
  r.metal_colour = *metal;
  if (!sizes(c[7], {&r.barrel_length, &r.breech_radius, &r.muzzle_radius}))
    return "barrel \"" + c[7] + "\" is not length,breech,muzzle";
  r.muzzle = c[8];
  if (!one_of(r.muzzle, {"crown", "brake", "flash"}))
    return "muzzle \"" + r.muzzle + "\" is unknown";
  if (!sizes(c[9], {&r.scope_length, &r.tube_radius, &r.objective_radius}))
    return "scope \"" + c[9] + "\" is not length,tube,objective";
  r.magazine = c[10];
  if (!one_of(r.magazine, {"flush", "box", "curved"}))
    return "magazine \"" + r.magazine + "\" is unknown";
  const auto cartridges = number(c[11]);
  if (!cartridges || *cartridges < 1 || *cartridges > 30)
    return "\"" + c[11] + "\" is not a number of cartridges";
  r.cartridges = static_cast<int>(*cartridges);
  // Feature words are not held against a fixed set, unlike action or stock; an empty cell gives no
  // features.
  r.features = list(c[12]);
  return {};
}

}  // namespace

bool RifleRow::has(const std::string& feature) const {
  return std::find(features.begin(), features.end(), feature) != features.end();
}

RifleTableRead read_rifles(const std::string& path) {
  RifleTableRead out;
  Table table = read_table(path, kColumns);
  if (!table.error.empty()) {
    out.error = table.error;
    return out;
  }
  for (const TableRow& row : table.rows) {
    RifleRow r;
    std::string problem = check_row(row.cells, r);
    // Numbers must run 0, 1, 2 in file order, which makes a rifle's number its index in rifles.
    // After two accepted rows only number 2 will do, so gaps and duplicates stop here.
    if (problem.empty() && r.number != static_cast<int>(out.rifles.size()))
      problem = "rifle " + std::to_string(r.number) + " out of order, expected " +
                std::to_string(out.rifles.size());
    if (!problem.empty()) {
      out.error = path;
      out.error += ":" + std::to_string(row.line) + ": " + problem;
      return out;
    }
    out.rifles.push_back(std::move(r));
  }
  return out;
}

}  // namespace modelgen
