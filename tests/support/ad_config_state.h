#pragma once
// Everything an ad configuration file can change, as one comparable text: the identifier
// store, the six order lists and the reader's own fields. Two states are equal exactly
// when no configuration value differs.
#include <string>
#include <string_view>
#include <vector>

#include "ads/config/AdIDs.h"
#include "ads/config/AdOrder.h"
#include "ads/config/ReaderXMLController.h"
#include "ads/config/ReaderXMLData.h"

namespace hs_test {

inline std::string ad_config_state(ReaderXMLData& reader) {
  std::string s;
  auto put = [&s](std::string_view name, std::string_view text) {
    s += name;
    s += '=';
    s += std::to_string(text.size());
    s += ':';
    s += text;
    s += '\n';
  };
  auto put_all = [&put](std::string_view name, const std::vector<std::string>& items) {
    put(name, std::to_string(items.size()));
    for (const auto& item : items) put(name, item);
  };
  for (const auto& slot : AdIDs::id_slots()) put(slot.name, slot.slot->get().value_or("<none>"));
  for (const auto& text : AdIDs::texts()) put(text.name, text.value->get());
  for (const auto& flag : AdIDs::flags()) put(flag.name, flag.value->get() ? "true" : "false");
  for (const auto& list : AdIDs::lists()) put_all(list.name, list.value->get());
  for (std::int32_t order = 0; order < AdOrders::Count; ++order)
    put_all("order " + std::to_string(order),
            ReaderXMLController::adorderhandler.get().tokens(order));
  put("checkAdmob", reader.checkAdmob ? "true" : "false");
  put("Game_UR", reader.Game_UR);
  put("Account_UR", reader.Account_UR);
  for (std::string* link : reader.fullscreen_links()) put("full-screen link", *link);
  for (std::string* link : reader.icon_links()) put("icon link", *link);
  return s;
}

}  // namespace hs_test
