// Parse and apply of configuration files through every stage of the chain. The input
// holds up to three plain XML documents separated by form feeds, applied as the packaged,
// account and global files (a missing one repeats the one before). A file that is refused
// must leave everything the earlier files set exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ads/config/ReaderXMLData.h"
#include "fuzz_check.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "support/ad_config_state.h"

using fuzz::check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hs::log_set_echo(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hs::reset_run_state();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> files;
  std::size_t start = 0;
  while (files.size() < 2) {
    const std::size_t cut = input.find('\f', start);
    if (cut == std::string_view::npos) break;
    files.push_back(input.substr(start, cut - start));
    start = cut + 1;
  }
  files.push_back(input.substr(start));
  while (files.size() < 3) files.push_back(files.back());

  ReaderXMLData reader;
  const XMLType stages[] = {XMLType::local, XMLType::Acount, XMLType::Global};
  for (int i = 0; i < 3; ++i) {
    reader.type_xml = stages[i];
    const std::string before = hs_test::ad_config_state(reader);
    const ConfigApplyResult applied = reader.Parsing_Xml(files[i]);
    check(applied.ok == applied.error.empty());
    if (!applied) {
      check(hs_test::ad_config_state(reader) == before);
      break;  // the chain stops at a refused file
    }
  }
  return 0;
}
