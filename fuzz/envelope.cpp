// The configuration envelope as it arrives from outside: Base64 text, then salt, IV and
// Rijndael-256 CBC cipher text with PKCS#7 padding. The first byte picks the layer, so the
// fuzzer reaches the padding check without having to guess a key:
//   0: Base64 decoding, and re-encoding what decoded;
//   1: CBC decryption with a fixed key of raw cipher text (padding and UTF-8 checks);
//   2: the whole envelope with the development password;
//   3: encryption of the input, which must decrypt back to it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/config/AdDefaults.h"
#include "ads/config/StringCipher.h"
#include "fuzz_check.h"
#include "platform/services/cipher.h"

using fuzz::check;

namespace {

const std::string kKey(32, '\x5a');
const std::string kIv(32, '\xa5');

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      const hs::CipherResult decoded = hs::base64_decode(input);
      check(decoded.ok != !decoded.error.empty());
      if (decoded.ok) {
        // What decoded must decode back to itself once written out canonically.
        const hs::CipherResult again = hs::base64_decode(hs::base64_encode(decoded.text));
        check(again.ok && again.text == decoded.text);
      }
      break;
    }
    case 1: {
      const hs::CipherResult plain = hs::rijndael256_cbc_decrypt(kKey, kIv, input);
      check(plain.ok != !plain.error.empty());
      if (plain.ok) {
        check(plain.text.size() < input.size());
        const hs::CipherResult back = hs::rijndael256_cbc_encrypt(kKey, kIv, plain.text);
        check(back.ok && back.text == input);
      }
      break;
    }
    case 2: {
      const hs::CipherResult plain = StringCipher::Decrypt(input, AdDefaults::ConfigPassword);
      check(plain.ok != !plain.error.empty());
      if (plain.ok) check(hs::is_valid_utf8(plain.text));
      break;
    }
    case 3: {
      if (!hs::is_valid_utf8(input)) break;
      const hs::CipherResult sealed = hs::encrypt_envelope_with(
          input, AdDefaults::ConfigPassword, std::string(32, '\x11'), std::string(32, '\x22'));
      check(sealed.ok);
      const hs::CipherResult opened = hs::decrypt_envelope(sealed.text, AdDefaults::ConfigPassword);
      check(opened.ok && opened.text == input);
      break;
    }
  }
  return 0;
}
