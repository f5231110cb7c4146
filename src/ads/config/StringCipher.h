#pragma once
// The ad configuration's envelope as the reader uses it: Base64 text around salt, IV and
// Rijndael-256 CBC cipher text, keyed by PBKDF2 of the configuration password.
#include <cstddef>
#include <string_view>

#include "platform/services/cipher.h"

class StringCipher {
 public:
  // Configuration files are a few KiB; anything this large is not one, and refusing it
  // before the key derivation keeps a damaged download from stalling a frame.
  static constexpr std::size_t max_envelope_size = 1024 * 1024;

  // The XML text of an envelope, or why it could not be opened (wrong password, damaged
  // Base64, bad padding, not UTF-8, too large). Never returns partly decrypted text.
  static hs::CipherResult Decrypt(std::string_view cipherText, std::string_view passPhrase);
  // A fresh envelope (random salt and IV) around `plainText`.
  static hs::CipherResult Encrypt(std::string_view plainText, std::string_view passPhrase);
};
