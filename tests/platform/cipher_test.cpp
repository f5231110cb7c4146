/*
 * Checks a Rijndael cipher with 32-byte blocks from the inside out: single blocks, chained blocks,
 * padded text, then the password envelope that carries it all as base64. Before each test the
 * fixture parses the known-answer file into named sections, and tests convert the hex values to
 * raw bytes before use. Round-trip tests cover lengths and random salts that have no fixed answer.
 * The base64 and UTF-8 helpers are also tested alone.
 */
#include "platform/services/cipher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/run_state.h"

namespace {

// Known answers come from the published vectors in the fixtures, read at run time, so nothing
// here is checked against this implementation's own output.
using Section = std::map<std::string, std::string>;

// Parses "[section]" headers and "name value" lines. A missing file gives an empty map, not an
// error, so the caller has to check. A name repeated within a section keeps its last value.
std::map<std::string, Section> read_known_answers() {
  std::ifstream in(std::string(HUNTSCOPE_FIXTURES_DIR) + "/known-answers/rijndael256.txt");
  std::map<std::string, Section> sections;
  std::string line;
  std::string current;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      current = line.substr(1, line.find(']') - 1);
      continue;
    }
    const auto key_end = line.find_first_of(" \t");
    if (key_end == std::string::npos) continue;
    const auto value_start = line.find_first_not_of(" \t", key_end);
    // A name followed only by blanks gets an empty value, while a name with no blank after it was
    // dropped above.
    std::string value = value_start == std::string::npos ? "" : line.substr(value_start);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    sections[current][line.substr(0, key_end)] = value;
  }
  return sections;
}

// "0aff" gives the two bytes 0x0a and 0xff; an unpaired last digit is ignored.
std::string from_hex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

std::string to_hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: 0xa7 in a signed char would shift to a negative index. Here it
  // gives digits[10] and digits[7], "a7".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The pointer refers to the string's own storage, so that string must outlive it unchanged; the
// tests keep keys and blocks in named locals.
const std::uint8_t* u8(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

class CipherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    answers = read_known_answers();
    // A fatal failure in SetUp keeps the test body from running, so a missing file shows as this
    // message and not as exceptions from at().
    ASSERT_TRUE(answers.count("ecb-one-block")) << "known-answer file missing or unreadable";
  }
  std::map<std::string, Section> answers;
};

TEST_F(CipherTest, SingleBlockMatchesKnownAnswerBothWays) {
  const Section& v = answers["ecb-one-block"];
  const std::string key = from_hex(v.at("key"));
  const std::string plain = from_hex(v.at("plaintext"));
  hs::Rijndael256 cipher(u8(key));
  std::uint8_t out[32];
  cipher.encrypt_block(u8(plain), out);
  EXPECT_EQ(to_hex({reinterpret_cast<char*>(out), 32}), v.at("ciphertext"));
  const std::string cipher_text = from_hex(v.at("ciphertext"));
  // Starts from the published ciphertext, not the block just produced, so a mistake made alike in
  // both directions cannot cancel out.
  cipher.decrypt_block(u8(cipher_text), out);
  EXPECT_EQ(to_hex({reinterpret_cast<char*>(out), 32}), v.at("plaintext"));
}

TEST_F(CipherTest, CbcBlocksMatchKnownAnswerBothWays) {
  const Section& v = answers["cbc-two-blocks-no-padding"];
  const std::string key = from_hex(v.at("key"));
  const std::string iv = from_hex(v.at("iv"));
  const std::string plain = from_hex(v.at("plaintext"));
  const std::string expected = from_hex(v.at("ciphertext"));
  hs::Rijndael256 cipher(u8(key));
  std::string buffer = plain;
  auto* data = reinterpret_cast<std::uint8_t*>(buffer.data());
  // Input and output are the same buffer, so decryption must keep each ciphertext block for
  // chaining before plaintext overwrites it. Nothing is padded here.
  hs::rijndael256_cbc_encrypt_blocks(cipher, u8(iv), data, data, buffer.size());
  EXPECT_EQ(to_hex(buffer), v.at("ciphertext"));
  hs::rijndael256_cbc_decrypt_blocks(cipher, u8(iv), data, data, buffer.size());
  EXPECT_EQ(to_hex(buffer), v.at("plaintext"));
}

TEST_F(CipherTest, EnvelopeMatchesKnownAnswer) {
  const Section& v = answers["envelope"];
  // An envelope begins with 32 bytes of salt and 32 of IV, so these must equal the stored ones for
  // the sealed text to match.
  const std::string salt(32, '\x11');
  const std::string iv(32, '\x22');
  EXPECT_EQ(to_hex(hs::pbkdf2_hmac_sha1(v.at("password"), salt, 1000, 32)), v.at("pbkdf2-key"));

  const hs::CipherResult plain = hs::decrypt_envelope(v.at("envelope"), v.at("password"));
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(plain.text, v.at("plaintext"));

  const hs::CipherResult sealed =
      hs::encrypt_envelope_with(v.at("plaintext"), v.at("password"), salt, iv);
  ASSERT_TRUE(sealed.ok) << sealed.error;
  EXPECT_EQ(sealed.text, v.at("envelope"));
}

TEST_F(CipherTest, CbcWithPaddingRoundTripsAtBlockEdges) {
  const std::string key(32, 'k');
  const std::string iv(32, 'i');
  for (std::size_t length : {0u, 1u, 31u, 32u, 33u, 100u}) {
    std::string plain;
    for (std::size_t i = 0; i < length; ++i) plain += static_cast<char>(i * 7 + 3);
    const hs::CipherResult sealed = hs::rijndael256_cbc_encrypt(key, iv, plain);
    ASSERT_TRUE(sealed.ok);
    // Padding is never left out: 31 bytes seal to 32, but 32 seal to 64 and 100 to 128. Empty text
    // still takes one block.
    EXPECT_EQ(sealed.text.size(), (length / 32 + 1) * 32) << "length " << length;
    const hs::CipherResult opened = hs::rijndael256_cbc_decrypt(key, iv, sealed.text);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.text, plain) << "length " << length;
  }
}

TEST_F(CipherTest, EnvelopeRoundTripsWithFreshSaltEachTime) {
  const std::string xml = "<Config><ADDIDs AO_N=\"Ünïcode publisher\"/></Config>";
  const hs::CipherResult a = hs::encrypt_envelope(xml, "fifteen-chars-1");
  const hs::CipherResult b = hs::encrypt_envelope(xml, "fifteen-chars-1");
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_NE(a.text, b.text);
  EXPECT_EQ(hs::decrypt_envelope(a.text, "fifteen-chars-1").text, xml);
  EXPECT_EQ(hs::decrypt_envelope(b.text, "fifteen-chars-1").text, xml);
}

TEST_F(CipherTest, DamagedEnvelopesAreErrorsNeverText) {
  const Section& v = answers["envelope"];
  const std::string good = v.at("envelope");
  const std::string password = v.at("password");

  // Flip one bit in the last cipher block: the padding (or the text) no longer checks out.
  hs::CipherResult raw = hs::base64_decode(good);
  ASSERT_TRUE(raw.ok);
  std::string damaged = raw.text;
  damaged.back() = static_cast<char>(damaged.back() ^ 0x5a);
  // Cut so the cipher text is not a whole number of blocks.
  std::string ragged = raw.text.substr(0, raw.text.size() - 5);

  struct Case {
    const char* name;
    std::string text;
    std::string password;
  };
  // The replaced character keeps the length right, so only the alphabet is at fault. Cutting 5
  // bytes leaves 27 in the last block, and the 64-byte row has no ciphertext at all.
  const Case cases[] = {
      {"wrong password", good, "not-the-password"},
      {"bad base64 character", good.substr(0, 40) + "*" + good.substr(41), password},
      {"base64 length", good.substr(0, good.size() - 1), password},
      {"damaged padding", hs::base64_encode(damaged), password},
      {"ragged cipher text", hs::base64_encode(ragged), password},
      {"salt and iv only", hs::base64_encode(raw.text.substr(0, 64)), password},
      {"short input", hs::base64_encode("short"), password},
      {"empty", "", password},
  };
  for (const Case& c : cases) {
    const hs::CipherResult result = hs::decrypt_envelope(c.text, c.password);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_TRUE(result.text.empty()) << c.name;
    EXPECT_FALSE(result.error.empty()) << c.name;
  }
}

TEST_F(CipherTest, Base64SkipsWhiteSpaceAndRejectsEverythingElse) {
  EXPECT_EQ(hs::base64_decode(" TWFu\r\n ZXk=\t").text, "Maney");
  EXPECT_EQ(hs::base64_encode("Maney"), "TWFuZXk=");
  for (const char* good : {"", "TQ==", "TWE=", "TWFu"}) {
    const hs::CipherResult r = hs::base64_decode(good);
    ASSERT_TRUE(r.ok) << good;
    EXPECT_EQ(hs::base64_encode(r.text), good);
  }
  // In turn: a short group, too much padding, padding in front, data after padding, a URL-safe
  // alphabet character, a fifth character, and a byte above 127.
  for (const char* bad : {"TQ=", "T===", "=TWF", "TQ==TWFu", "TW-u", "TWFu!", "TWF\x80"}) {
    EXPECT_FALSE(hs::base64_decode(bad).ok) << bad;
  }
}

TEST_F(CipherTest, Utf8CheckRejectsMalformedSequences) {
  EXPECT_TRUE(hs::is_valid_utf8("plain ascii"));
  EXPECT_TRUE(hs::is_valid_utf8("\xc3\xbc \xe2\x82\xac \xf0\x9f\x8e\xaf"));
  // In turn: a cut-off sequence, an overlong form, a surrogate, a code point above U+10FFFF, a
  // byte UTF-8 never uses, and a stray continuation byte.
  for (const char* bad :
       {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "a\x80"}) {
    EXPECT_FALSE(hs::is_valid_utf8(bad)) << to_hex(bad);
  }
}

}  // namespace
