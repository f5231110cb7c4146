// The configuration envelope against an independent implementation's known answers, and
// the ways a damaged file is refused.
#include <gtest/gtest.h>

#include "ad_config_fixture.h"

namespace {

using adtest::known_answer;

// Envelope, password and expected text all come from the recorded answer, so an error shared by
// Encrypt and Decrypt can't hide here as it could in a round trip.
TEST(StringCipher, OpensTheIndependentEnvelope) {
  const hs::CipherResult plain = StringCipher::Decrypt(known_answer("envelope", "envelope"),
                                                       known_answer("envelope", "password"));
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(plain.text, known_answer("envelope", "plaintext"));
}

TEST(StringCipher, EncryptorReproducesTheIndependentEnvelope) {
  EXPECT_TRUE(adtest::encryptor_matches_known_answer());
}

TEST(StringCipher, FreshEnvelopesDifferAndOpen) {
  const std::string xml = "<Config><ADDIDs AO_N=\"x\"/></Config>";
  const hs::CipherResult a = StringCipher::Encrypt(xml, "fifteen-chars-1");
  const hs::CipherResult b = StringCipher::Encrypt(xml, "fifteen-chars-1");
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_NE(a.text, b.text);  // fresh salt and IV each time
  EXPECT_EQ(StringCipher::Decrypt(b.text, "fifteen-chars-1").text, xml);
}

TEST(StringCipher, RefusesDamagedEnvelopes) {
  const std::string good = known_answer("envelope", "envelope");
  const std::string password = known_answer("envelope", "password");
  std::string flipped = good;
  // Swaps one character for another valid Base64 letter, so decoding still works and the damage
  // must be noticed later. Index 100 lies beyond the 88 characters that the "header only" case
  // keeps.
  flipped[100] = flipped[100] == 'A' ? 'B' : 'A';
  // The truncated case drops 12 characters, three whole Base64 groups, so the rest still has valid
  // grouping and has to be refused for another reason.
  const struct {
    const char* what;
    std::string text;
    std::string password;
  } cases[] = {
      {"wrong password", good, "wrong-password!"},
      {"damaged Base64", "#" + good.substr(1), password},
      {"truncated", good.substr(0, good.size() - 12), password},
      {"header only", good.substr(0, 88), password},
      {"flipped cipher text", flipped, password},
      {"too large", std::string(StringCipher::max_envelope_size + 4, 'A'), password},
  };
  for (const auto& c : cases) {
    const hs::CipherResult r = StringCipher::Decrypt(c.text, c.password);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    // A refusal must return no text, so partly decrypted content can't reach a caller.
    EXPECT_TRUE(r.text.empty()) << c.what;
  }
}

}  // namespace
