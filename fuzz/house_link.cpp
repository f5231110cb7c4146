// House-ad links from downloaded configuration: the package a link promotes (which ends up
// in a cache file name and a store address) and the address its picture is fetched from.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/config/AdConfigValues.h"
#include "ads/config/ReaderXMLController.h"
#include "fuzz_check.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view link(reinterpret_cast<const char*>(data), size);

  if (const auto package = ReaderXMLController::Get_package(link, ".")) {
    // The last path segment, cut before its last dot: never a path of its own. A segment
    // that starts with the dot ("/.png") gives the empty name, which the house-ad lists
    // leave out because it is no package name (the dot check below holds for it too).
    check(package->find('/') == std::string::npos);
    const std::size_t segment = link.rfind('/') + 1;
    check(link.substr(segment, package->size()) == *package);
    check(link[segment + package->size()] == '.');
  } else {
    const std::size_t slash = link.rfind('/');
    const std::size_t dot = link.rfind('.');
    check(slash == std::string_view::npos || dot == std::string_view::npos || dot <= slash + 1);
  }

  if (const auto address = adconfig::download_address_of(link)) {
    check(link.find('/') != std::string_view::npos);
    check(link.substr(0, address->size()) == *address);
    if (link.size() >= 4 && link.substr(link.size() - 4) == "dl=1") {
      check(*address == link);
    } else {
      check(address->size() == link.rfind('/'));
    }
  } else {
    check(link.find('/') == std::string_view::npos);
  }
  return 0;
}
