/*
 * Wraps the platform's envelope functions without keeping state, adding a size check on the
 * decrypting side only.
 */
#include "ads/config/StringCipher.h"

#include <string>

hs::CipherResult StringCipher::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  // Exactly 1048576 bytes still pass; one more is refused.
  if (cipherText.size() > max_envelope_size)
    return hs::CipherResult::failure("configuration file is too large (" +
                                     std::to_string(cipherText.size()) + " bytes, limit " +
                                     std::to_string(max_envelope_size) + ")");
  return hs::decrypt_envelope(cipherText, passPhrase);
}

hs::CipherResult StringCipher::Encrypt(std::string_view plainText, std::string_view passPhrase) {
  // Base64 grows data by a third, so text above roughly 786000 bytes yields an envelope Decrypt
  // refuses.
  return hs::encrypt_envelope(plainText, passPhrase);
}
