#pragma once
// The ad configuration's cipher: Base64, PBKDF2-HMAC-SHA1, and Rijndael with a 256-bit
// block and a 256-bit key in CBC mode with PKCS#7 padding.
//
// Rijndael with a 32-byte block is not AES (AES fixes the block at 16 bytes), so no system
// library offers it; the block cipher here is our own, table driven.
//
// Every operation that reads outside data returns a CipherResult: a failure carries an
// error text and never any half-decoded bytes, so garbage can never reach the XML reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hs {

struct CipherResult {
  bool ok = false;
  std::string text;   // the result bytes (for decryption: the plain text) when ok
  std::string error;  // what went wrong when not ok

  static CipherResult success(std::string text) { return {true, std::move(text), {}}; }
  static CipherResult failure(std::string error) { return {false, {}, std::move(error)}; }
  explicit operator bool() const { return ok; }
};

// --- Base64 (standard alphabet, '=' padding) -------------------------------------------
std::string base64_encode(std::string_view bytes);
// White space anywhere is skipped; any other character outside the alphabet, missing or
// misplaced padding is an error.
CipherResult base64_decode(std::string_view text);

// --- PBKDF2 (RFC 2898) with HMAC-SHA1 ---------------------------------------------------
std::string pbkdf2_hmac_sha1(std::string_view password, std::string_view salt, int iterations,
                             std::size_t length);

// --- Rijndael, 256-bit block, 256-bit key -----------------------------------------------
class Rijndael256 {
 public:
  static constexpr std::size_t block_size = 32;
  static constexpr std::size_t key_size = 32;
  static constexpr int rounds = 14;

  explicit Rijndael256(const std::uint8_t* key);  // key_size bytes
  ~Rijndael256();
  Rijndael256(const Rijndael256&) = delete;
  Rijndael256& operator=(const Rijndael256&) = delete;

  void encrypt_block(const std::uint8_t* in, std::uint8_t* out) const;
  void decrypt_block(const std::uint8_t* in, std::uint8_t* out) const;

 private:
  static constexpr std::size_t words = 8 * (rounds + 1);
  std::array<std::uint32_t, words> encrypt_keys_{};
  std::array<std::uint32_t, words> decrypt_keys_{};
};

// CBC over whole blocks, no padding: `size` must be a multiple of the block size.
// `out` may equal `in`.
void rijndael256_cbc_encrypt_blocks(const Rijndael256& cipher, const std::uint8_t* iv,
                                    const std::uint8_t* in, std::uint8_t* out, std::size_t size);
void rijndael256_cbc_decrypt_blocks(const Rijndael256& cipher, const std::uint8_t* iv,
                                    const std::uint8_t* in, std::uint8_t* out, std::size_t size);

// CBC with PKCS#7 padding. `key` and `iv` are 32 bytes each (anything else is an error).
CipherResult rijndael256_cbc_encrypt(std::string_view key, std::string_view iv,
                                     std::string_view plain);
CipherResult rijndael256_cbc_decrypt(std::string_view key, std::string_view iv,
                                     std::string_view cipher_text);

// --- The configuration envelope ----------------------------------------------------------
// Base64 of (32-byte salt + 32-byte IV + CBC cipher text); the key is the first 32 bytes of
// PBKDF2-HMAC-SHA1(password, salt, 1000 iterations). Decryption checks the padding and that
// the plain text is valid UTF-8, so a wrong password is reported instead of returning noise.
inline constexpr int envelope_iterations = 1000;
inline constexpr std::size_t envelope_salt_size = 32;
inline constexpr std::size_t envelope_iv_size = 32;

CipherResult decrypt_envelope(std::string_view text, std::string_view password);
// Fresh random salt and IV for every call.
CipherResult encrypt_envelope(std::string_view plain, std::string_view password);
// Same with a given salt and IV (32 bytes each): for reproducible files and tests.
CipherResult encrypt_envelope_with(std::string_view plain, std::string_view password,
                                   std::string_view salt, std::string_view iv);

bool is_valid_utf8(std::string_view text);

}  // namespace hs
