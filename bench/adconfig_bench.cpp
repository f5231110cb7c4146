// The whole ad configuration chain: three 4 KiB files (packaged, account, global)
// decrypted, parsed and applied as the reader does at start-up. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ads/config/ReaderXMLData.h"
#include "ads/config/StringCipher.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace {

constexpr const char* kPassword = "bench-password1";
constexpr std::size_t kFileSize = 4096;

// A fixture file padded with a comment to exactly 4 KiB of XML.
std::string four_kib(const std::string& name) {
  std::ifstream in(std::string(HUNTSCOPE_SOURCE_DIR) + "/tests/fixtures/adconfig/" + name);
  std::stringstream s;
  s << in.rdbuf();
  std::string xml = s.str();
  const std::string open = "<!--", close = "-->\n";
  if (xml.size() + open.size() + close.size() < kFileSize)
    xml += open + std::string(kFileSize - xml.size() - open.size() - close.size(), ' ') + close;
  return xml;
}

struct Chain {
  std::string files[3];
  Chain() {
    const char* names[] = {"local.xml", "account.xml", "global.xml"};
    for (int i = 0; i < 3; ++i)
      files[i] = StringCipher::Encrypt(four_kib(names[i]), kPassword).text;
  }
};

void BM_WholeConfigurationChain(benchmark::State& state) {
  hs::log_set_echo(false);
  static const Chain chain;
  const XMLType stages[] = {XMLType::local, XMLType::Acount, XMLType::Global};
  for (auto _ : state) {
    hs::reset_run_state();
    ReaderXMLData reader;
    reader.encryption_password = kPassword;
    for (int i = 0; i < 3; ++i) {
      reader.type_xml = stages[i];
      const ConfigApplyResult applied = reader.apply_envelope(chain.files[i]);
      if (!applied) state.SkipWithError(applied.error.c_str());
    }
    benchmark::DoNotOptimize(reader.checkAdmob);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3 * kFileSize);
}
BENCHMARK(BM_WholeConfigurationChain)->Unit(benchmark::kMillisecond);

// One file's share without the key derivation, to see where the time goes.
void BM_ParseAndApplyOnly(benchmark::State& state) {
  hs::log_set_echo(false);
  const std::string xml = four_kib("local.xml");
  for (auto _ : state) {
    hs::reset_run_state();
    ReaderXMLData reader;
    const ConfigApplyResult applied = reader.Parsing_Xml(xml);
    benchmark::DoNotOptimize(applied.ok);
  }
}
BENCHMARK(BM_ParseAndApplyOnly)->Unit(benchmark::kMicrosecond);

// The worst a frame can meet: the largest file still accepted (just under 1 MiB of Base64),
// with a wrong password, so decryption runs to the end and is then refused.
void BM_LargestAcceptedFileRefused(benchmark::State& state) {
  hs::log_set_echo(false);
  static const std::string envelope = [] {
    std::string xml = "<C>";
    while (xml.size() < 760 * 1024) xml += "<ADDIDs AO_N=\"filler filler filler filler\"/>";
    xml += "</C>";
    return StringCipher::Encrypt(xml, kPassword).text;
  }();
  for (auto _ : state) {
    const hs::CipherResult opened = StringCipher::Decrypt(envelope, "wrong-password!");
    benchmark::DoNotOptimize(opened.ok);
  }
  state.counters["envelope_bytes"] = static_cast<double>(envelope.size());
}
BENCHMARK(BM_LargestAcceptedFileRefused)->Unit(benchmark::kMillisecond);

}  // namespace
