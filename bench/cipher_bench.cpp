// Throughput of our Rijndael-256 CBC decryption beside OpenSSL's AES-256-CBC on the same
// buffer, and the cost of opening a typical 4 KiB ad configuration (where PBKDF2's 1000
// iterations dominate).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/services/cipher.h"
#include "platform/services/xml.h"

namespace {

// A whole number of 16-byte and of 32-byte blocks, so neither cipher needs padding.
constexpr std::size_t kBufferSize = 1 << 20;

// A fixed pattern of bytes (7, 138, 13, ...) rather than real ciphertext. CBC without padding
// decrypts any whole blocks, so the garbage that comes out doesn't matter.
std::vector<std::uint8_t> filled_buffer() {
  std::vector<std::uint8_t> data(kBufferSize);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return data;
}

const std::uint8_t kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
// Rijndael-256 works on 32-byte blocks and needs all 32 bytes here; AES has 16-byte blocks and
// reads only the first 16.
const std::uint8_t kIv[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 5, 4,
                              3, 2, 1, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8};

// The cipher object is built once by the callers, outside their timed loops, whereas aes_decrypt
// sets its key on every call.
void rijndael_decrypt(const hs::Rijndael256& cipher, const std::vector<std::uint8_t>& in,
                      std::vector<std::uint8_t>& out) {
  hs::rijndael256_cbc_decrypt_blocks(cipher, kIv, in.data(), out.data(), in.size());
}

void aes_decrypt(EVP_CIPHER_CTX* ctx, const std::vector<std::uint8_t>& in,
                 std::vector<std::uint8_t>& out) {
  // Setting the IV again restarts the chain, so each call decrypts the buffer from the same state.
  // The repeated key setup is small beside the 65536 blocks that follow.
  EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey, kIv);
  // With padding on, OpenSSL would hold back the last block for a final call, which isn't made
  // here. With it off, the update writes the whole buffer.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int written = 0;
  EVP_DecryptUpdate(ctx, out.data(), &written, in.data(), static_cast<int>(in.size()));
}

void BM_Rijndael256CbcDecrypt(benchmark::State& state) {
  const auto in = filled_buffer();
  std::vector<std::uint8_t> out(in.size());
  const hs::Rijndael256 cipher(kKey);
  for (auto _ : state) {
    rijndael_decrypt(cipher, in, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Rijndael256CbcDecrypt);

void BM_OpenSslAes256CbcDecrypt(benchmark::State& state) {
  const auto in = filled_buffer();
  // OpenSSL's update may in general write up to one block more than its input, hence the spare
  // room.
  std::vector<std::uint8_t> out(in.size() + 32);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    aes_decrypt(ctx, in, out);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_OpenSslAes256CbcDecrypt);

// Both ciphers on the same buffer in one run, reported side by side with their ratio.
void BM_DecryptRatio(benchmark::State& state) {
  const auto in = filled_buffer();
  std::vector<std::uint8_t> out(in.size() + 32);
  const hs::Rijndael256 cipher(kKey);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  double rijndael_seconds = 0;
  double aes_seconds = 0;
  using Clock = std::chrono::steady_clock;
  // The two ciphers take turns within each iteration, so a change in the machine's speed during
  // the run touches both. The reading t1 ends one span and begins the other.
  for (auto _ : state) {
    const auto t0 = Clock::now();
    rijndael_decrypt(cipher, in, out);
    const auto t1 = Clock::now();
    aes_decrypt(ctx, in, out);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(out.data());
    rijndael_seconds += std::chrono::duration<double>(t1 - t0).count();
    aes_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  EVP_CIPHER_CTX_free(ctx);
  // Decimal megabytes: one pass over the buffer counts as 1.048576.
  const double megabytes = static_cast<double>(state.iterations()) * in.size() / 1e6;
  state.counters["rijndael256_MBps"] = megabytes / rijndael_seconds;
  state.counters["aes256_MBps"] = megabytes / aes_seconds;
  // Both handled the same bytes, so the ratio of times is the inverse ratio of speeds: 8 s against
  // 2 s gives 4, AES being four times as fast.
  state.counters["aes_over_rijndael"] = rijndael_seconds / aes_seconds;
}
BENCHMARK(BM_DecryptRatio)->Unit(benchmark::kMillisecond);

std::string sample_configuration() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n";
  int n = 0;
  // The size is checked before each element is added, so the text ends a little past 4000 bytes.
  // The counter n makes each banner ID different.
  while (xml.size() < 4000) {
    xml += "  <ADDIDs AdmbBan_ID=\"ca-app-pub-0000000000000000/00000000" + std::to_string(n++) +
           "\" FbInter_ID=\"1234567890_0987654321\" Inster_GPAdOrder=\"fb,admob,unityad\""
           " FULAdA=\"https://example.org/creatives/com.example.game.png?dl=1\"/>\n";
  }
  xml += "</Config>\n";
  return xml;
}

void BM_OpenConfiguration4KiB(benchmark::State& state) {
  const std::string xml = sample_configuration();
  // Sealed once outside the loop, so encryption isn't timed; each iteration pays for opening the
  // envelope and parsing the XML.
  const hs::CipherResult sealed = hs::encrypt_envelope(xml, "bench-password!");
  for (auto _ : state) {
    hs::CipherResult plain = hs::decrypt_envelope(sealed.text, "bench-password!");
    hs::XmlDocument doc = hs::parse_xml(plain.text);
    benchmark::DoNotOptimize(doc.root());
  }
  // The real length is reported because the sample is only about 4 KiB.
  state.counters["xml_bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_OpenConfiguration4KiB)->Unit(benchmark::kMicrosecond);

}  // namespace
