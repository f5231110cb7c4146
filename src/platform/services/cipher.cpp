/*
 * Encrypts and decrypts text under a password, using Rijndael with 256-bit blocks and keys, CBC
 * chaining and PKCS#7 padding. An envelope is Base64 over salt, IV and cipher text in that order;
 * PBKDF2 turns the password and salt into the key. Decryption runs the same path backwards and
 * stops at the first failed step, passing its message up in a CipherResult. The lookup tables are
 * computed at compile time and drive one shared round routine for both directions. The 256-bit
 * block makes this different from AES, whose blocks are 128 bits, so an AES routine cannot read
 * its output.
 */
#include "platform/services/cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <vector>

namespace hs {
namespace {

// ============================================================================================
// Rijndael tables, built at compile time.
//
// A state column is one 32-bit word holding rows 0..3 in bytes 0..3 (little-endian order),
// so Te0[x] is the MixColumns column (2,1,1,3)·S[x] and Te1..Te3 are its byte rotations.
// ============================================================================================

constexpr std::uint8_t xtime(std::uint8_t x) {
  // Multiplies by 2 in GF(2^8). When the top bit is shifted out, XOR with 0x1b reduces the result
  // to eight bits: 0x80 becomes 0x1b.
  return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Multiplies by shift and add, where addition is XOR: for each set bit of b, the matching doubling
// of a is added. gf_mul(0x80, 3) is 0x80 ^ 0x1b = 0x9b.
constexpr std::uint8_t gf_mul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t result = 0;
  while (b) {
    if (b & 1) result ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return result;
}

// Moves each byte up one row, with byte 3 wrapping round to byte 0.
constexpr std::uint32_t rotl8(std::uint32_t w) {
  return (w << 8) | (w >> 24);
}

constexpr std::uint32_t pack(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return std::uint32_t{b0} | (std::uint32_t{b1} << 8) | (std::uint32_t{b2} << 16) |
         (std::uint32_t{b3} << 24);
}

// te joins SubBytes with MixColumns and td joins their inverses, so a round needs only four
// lookups and XORs per column. The plain S-boxes remain for the last round and the key schedule,
// which do not mix columns that way.
struct Tables {
  std::array<std::uint8_t, 256> sbox{};
  std::array<std::uint8_t, 256> inv_sbox{};
  std::array<std::array<std::uint32_t, 256>, 4> te{};
  std::array<std::array<std::uint32_t, 256>, 4> td{};
};

constexpr Tables make_tables() {
  Tables t;
  // S-box: multiplicative inverse in GF(2^8) followed by the affine map.
  for (int x = 0; x < 256; ++x) {
    std::uint8_t inverse = 0;
    // Zero has no inverse; Rijndael maps it to 0, which gives S[0] = 0x63.
    if (x != 0) {
      for (int y = 1; y < 256; ++y) {
        if (gf_mul(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
          inverse = static_cast<std::uint8_t>(y);
          break;
        }
      }
    }
    std::uint8_t s = inverse;
    std::uint8_t r = inverse;
    // The affine map is the inverse XORed with its own four left rotations, then with 0x63. For x
    // = 1: 0x01 ^ 0x02 ^ 0x04 ^ 0x08 ^ 0x10 = 0x1f, and 0x1f ^ 0x63 = 0x7c.
    for (int i = 0; i < 4; ++i) {
      r = static_cast<std::uint8_t>((r << 1) | (r >> 7));
      s ^= r;
    }
    s ^= 0x63;
    t.sbox[x] = s;
    // The S-box is a permutation, so the full loop fills every entry. The entries arrive in order
    // of s, not x, which is why the td tables need a second loop.
    t.inv_sbox[s] = static_cast<std::uint8_t>(x);
  }
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t s = t.sbox[x];
    const std::uint8_t i = t.inv_sbox[x];
    t.te[0][x] = pack(gf_mul(s, 2), s, s, gf_mul(s, 3));
    t.td[0][x] = pack(gf_mul(i, 14), gf_mul(i, 9), gf_mul(i, 13), gf_mul(i, 11));
    // Table k serves the byte in row k. The MixColumns matrix is circulant, so its column for that
    // row is the first one rotated by k bytes.
    for (int k = 1; k < 4; ++k) {
      t.te[k][x] = rotl8(t.te[k - 1][x]);
      t.td[k][x] = rotl8(t.td[k - 1][x]);
    }
  }
  return t;
}

constexpr Tables kTables = make_tables();
// Two published S-box values guard the generator: a slip in the field arithmetic or the affine map
// stops the build.
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xed);
static_assert(kTables.inv_sbox[0x63] == 0x00);

constexpr int kNb = 8;  // columns in a 256-bit block
constexpr int kNk = 8;  // words in a 256-bit key
// ShiftRows offsets of rows 1, 2, 3 for an eight-column block.
constexpr int kShift1 = 1;
// The offsets 1, 3, 4 belong to the eight-column block; AES, with four columns, uses 1, 2, 3.
// Changing one makes existing cipher text unreadable.
constexpr int kShift2 = 3;
constexpr int kShift3 = 4;

// Assembles the word byte by byte, so the host's byte order and the pointer's alignment do not
// matter.
inline std::uint32_t load_word(const std::uint8_t* p) {
  return pack(p[0], p[1], p[2], p[3]);
}

inline void store_word(std::uint8_t* p, std::uint32_t w) {
  p[0] = static_cast<std::uint8_t>(w);
  p[1] = static_cast<std::uint8_t>(w >> 8);
  p[2] = static_cast<std::uint8_t>(w >> 16);
  p[3] = static_cast<std::uint8_t>(w >> 24);
}

inline std::uint8_t byte_of(std::uint32_t w, int n) {
  return static_cast<std::uint8_t>(w >> (8 * n));
}

std::uint32_t sub_word(std::uint32_t w) {
  const auto& s = kTables.sbox;
  return pack(s[byte_of(w, 0)], s[byte_of(w, 1)], s[byte_of(w, 2)], s[byte_of(w, 3)]);
}

// Used only for the decryption round keys, which need the mixing step without a byte substitution.
std::uint32_t inv_mix_column(std::uint32_t w) {
  // Td includes the inverse S-box, so feed it S[b] to get InvMixColumns alone.
  const auto& s = kTables.sbox;
  const auto& td = kTables.td;
  return td[0][s[byte_of(w, 0)]] ^ td[1][s[byte_of(w, 1)]] ^ td[2][s[byte_of(w, 2)]] ^
         td[3][s[byte_of(w, 3)]];
}

// ============================================================================================
// Base64
// ============================================================================================

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> make_decode_table() {
  std::array<std::int8_t, 256> table{};
  // -1 marks characters outside the alphabet. That includes '=' and white space, so
  // base64_decode() handles those before its lookup.
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kDecode = make_decode_table();

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string bytes_of(const std::uint8_t* p, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

const std::uint8_t* as_bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Wipes derived keys when they go out of scope.
struct WipedKey {
  std::string bytes;
  ~WipedKey() {
    // A plain memset just before the memory is freed may be optimised away; OPENSSL_cleanse is
    // made to survive that.
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string base64_encode(std::string_view bytes) {
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto* p = as_bytes(bytes);
  // Three bytes form a 24-bit number, cut into four 6-bit indexes from the top: "Man" becomes
  // "TWFu".
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One leftover byte gives two characters and "==", two give three and "=". The missing low bits
  // are zero: "M" becomes "TQ==".
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{p[i]} << 16;
    if (rest == 2) v |= std::uint32_t{p[i + 1]} << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

CipherResult base64_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  // group collects six bits per character until four characters make 24 bits. White space does not
  // count towards a group, but error positions do count it, as they index the original text. Empty
  // text decodes to an empty success.
  std::uint32_t group = 0;
  int in_group = 0;
  int padding = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (is_space(c)) continue;
    if (c == '=') {
      // Padding may only fill the last one or two places of the final group.
      if (in_group < 2)
        return CipherResult::failure("not valid Base64: misplaced '=' at position " +
                                     std::to_string(pos));
      ++padding;
      ++in_group;
      // Padding shifts in zero bits, so the bytes sit at the same places as in a full group.
      group <<= 6;
    } else {
      const int v = kDecode[static_cast<unsigned char>(c)];
      if (v < 0)
        return CipherResult::failure("not valid Base64: unexpected character at position " +
                                     std::to_string(pos));
      if (padding > 0)
        return CipherResult::failure("not valid Base64: data after padding at position " +
                                     std::to_string(pos));
      group = (group << 6) | static_cast<std::uint32_t>(v);
      ++in_group;
    }
    if (in_group == 4) {
      // Each cast keeps the low eight bits. "TQ==" gives group 0x4D0000, so the first byte is
      // 0x4D, 'M', and two paddings suppress the other two.
      out += static_cast<char>(group >> 16);
      if (padding < 2) out += static_cast<char>(group >> 8);
      if (padding < 1) out += static_cast<char>(group);
      group = 0;
      in_group = 0;
      // After this, a character fails the padding test and another '=' fails because its group is
      // empty; only white space may still follow.
      if (padding > 0) padding = 3;  // marks "final group seen"; any further data is an error
    }
  }
  if (in_group != 0)
    return CipherResult::failure("not valid Base64: length is not a multiple of four");
  return CipherResult::success(std::move(out));
}

std::string pbkdf2_hmac_sha1(std::string_view password, std::string_view salt, int iterations,
                             std::size_t length) {
  std::string key(length, '\0');
  const int ok =
      PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), as_bytes(salt),
                             static_cast<int>(salt.size()), iterations, static_cast<int>(length),
                             reinterpret_cast<unsigned char*>(key.data()));
  // Failure is an empty string, so callers compare the size with the one they asked for before
  // using the key.
  if (ok != 1) return {};
  return key;
}

// ---------------------------------------------------------------------------------------------

Rijndael256::Rijndael256(const std::uint8_t* key) {
  auto& ek = encrypt_keys_;
  // Reads exactly 32 bytes from key, so callers must check the length first. These words are also
  // the first round key.
  for (int i = 0; i < kNk; ++i) ek[i] = load_word(key + 4 * i);
  std::uint8_t rcon = 1;
  // The initial key addition and 14 rounds take 15 keys of eight words, 120 words in all. Each
  // word is the one eight places back XORed with a value derived from its predecessor.
  for (std::size_t i = kNk; i < words; ++i) {
    std::uint32_t temp = ek[i - 1];
    if (i % kNk == 0) {
      // rcon lands in byte 0 because row 0 is the low byte of a word. It doubles after each use,
      // so the key's words do not repeat a pattern from one group of eight to the next.
      temp = sub_word((temp >> 8) | (temp << 24)) ^ rcon;  // RotWord moves byte 1 to byte 0
      rcon = xtime(rcon);
    } else if (i % kNk == 4) {
      // Keys of more than six words get this extra substitution halfway through each group of
      // eight.
      temp = sub_word(temp);
    }
    ek[i] = ek[i - kNk] ^ temp;
  }
  // Equivalent inverse cipher: round keys in reverse order, InvMixColumns on the inner ones.
  auto& dk = decrypt_keys_;
  for (int r = 0; r <= rounds; ++r) {
    for (int j = 0; j < kNb; ++j) {
      const std::uint32_t w = ek[(rounds - r) * kNb + j];
      // The td tables apply InvMixColumns before the round key is added, so the key must be passed
      // through the same mixing. The first and last keys are added where no mixing takes place and
      // stay as they are: dk round 0 is ek round 14, and dk round 14 is ek round 0.
      dk[r * kNb + j] = (r == 0 || r == rounds) ? w : inv_mix_column(w);
    }
  }
}

Rijndael256::~Rijndael256() {
  // Round keys reveal the original key, so both schedules are wiped along with the object.
  OPENSSL_cleanse(encrypt_keys_.data(), sizeof(encrypt_keys_));
  OPENSSL_cleanse(decrypt_keys_.data(), sizeof(decrypt_keys_));
}

// One round for all eight columns, unrolled; E picks row r of column j from column
// (j + offset_r) mod 8. The tables are indexed by the byte of the source column.
#define HS_R256_COLUMN(T, src, dst, rk, j, o1, o2, o3)                                         \
  dst[j] = T[0][byte_of(src[(j) % 8], 0)] ^ T[1][byte_of(src[((j) + (o1)) % 8], 1)] ^          \
           T[2][byte_of(src[((j) + (o2)) % 8], 2)] ^ T[3][byte_of(src[((j) + (o3)) % 8], 3)] ^ \
           (rk)[j]
// src and dst must be different arrays: each new column reads four old ones, and writing in place
// would feed new columns into later ones. The do/while makes the macro act as a single statement.
#define HS_R256_ROUND(T, src, dst, rk, o1, o2, o3)  \
  do {                                              \
    HS_R256_COLUMN(T, src, dst, rk, 0, o1, o2, o3); \
    HS_R256_COLUMN(T, src, dst, rk, 1, o1, o2, o3); \
    HS_R256_COLUMN(T, src, dst, rk, 2, o1, o2, o3); \
    HS_R256_COLUMN(T, src, dst, rk, 3, o1, o2, o3); \
    HS_R256_COLUMN(T, src, dst, rk, 4, o1, o2, o3); \
    HS_R256_COLUMN(T, src, dst, rk, 5, o1, o2, o3); \
    HS_R256_COLUMN(T, src, dst, rk, 6, o1, o2, o3); \
    HS_R256_COLUMN(T, src, dst, rk, 7, o1, o2, o3); \
  } while (0)

namespace {

// Shared body of encryption and decryption: the two differ only in tables, key order and
// the row offsets (decryption walks the rows the other way).
template <int O1, int O2, int O3>
inline void run_rounds(const std::array<std::array<std::uint32_t, 256>, 4>& table,
                       const std::array<std::uint8_t, 256>& last, const std::uint32_t* rk,
                       const std::uint8_t* in, std::uint8_t* out) {
  // The whole input is loaded before any output is written, so in and out may be the same buffer.
  // The CBC encryption relies on this.
  std::uint32_t a[8];
  std::uint32_t b[8];
  for (int j = 0; j < 8; ++j) a[j] = load_word(in + 4 * j) ^ rk[j];
  // 13 full rounds: six pairs and one more, alternating the two state buffers.
  for (int pair = 0; pair < 6; ++pair) {
    HS_R256_ROUND(table, a, b, rk + 8, O1, O2, O3);
    HS_R256_ROUND(table, b, a, rk + 16, O1, O2, O3);
    // Each pair uses two round keys of eight words and leaves the state back in a, ready for the
    // next pair.
    rk += 16;
  }
  // rk now stands at word 96, so the thirteenth round uses words 104 to 111 and leaves its result
  // in b.
  HS_R256_ROUND(table, a, b, rk + 8, O1, O2, O3);
  // Moves on to word 112, the start of the last round key.
  rk += 16;
  // The last round has no column mixing, so it uses the plain S-box, inverse when decrypting, in
  // place of the combined tables.
  for (int j = 0; j < 8; ++j) {
    const std::uint32_t w =
        pack(last[byte_of(b[j], 0)], last[byte_of(b[(j + O1) % 8], 1)],
             last[byte_of(b[(j + O2) % 8], 2)], last[byte_of(b[(j + O3) % 8], 3)]);
    store_word(out + 4 * j, w ^ rk[j]);
  }
}

}  // namespace

#undef HS_R256_ROUND
#undef HS_R256_COLUMN

// Six pairs, one single round and the unmixed last round make 6 * 2 + 1 + 1 = 14.
static_assert(Rijndael256::rounds == 14, "run_rounds is unrolled for 14 rounds");

void Rijndael256::encrypt_block(const std::uint8_t* in, std::uint8_t* out) const {
  run_rounds<kShift1, kShift2, kShift3>(kTables.te, kTables.sbox, encrypt_keys_.data(), in, out);
}

// The offsets become 7, 5 and 4. Modulo 8, j + 7 is the same column as j - 1, and the index never
// goes negative.
void Rijndael256::decrypt_block(const std::uint8_t* in, std::uint8_t* out) const {
  // Inverse ShiftRows takes row r of column j from column j - offset.
  run_rounds<kNb - kShift1, kNb - kShift2, kNb - kShift3>(kTables.td, kTables.inv_sbox,
                                                          decrypt_keys_.data(), in, out);
}

void rijndael256_cbc_encrypt_blocks(const Rijndael256& cipher, const std::uint8_t* iv,
                                    const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
  // chain starts as the IV and then holds the previous cipher block, so equal plain blocks encrypt
  // differently. A tail shorter than 32 bytes is neither read nor written, so callers pad first.
  // Each block is read before its output is stored, so in may equal out.
  constexpr std::size_t n = Rijndael256::block_size;
  std::uint8_t chain[n];
  std::memcpy(chain, iv, n);
  for (std::size_t off = 0; off + n <= size; off += n) {
    for (std::size_t k = 0; k < n; ++k) chain[k] ^= in[off + k];
    cipher.encrypt_block(chain, chain);
    std::memcpy(out + off, chain, n);
  }
}

void rijndael256_cbc_decrypt_blocks(const Rijndael256& cipher, const std::uint8_t* iv,
                                    const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
  constexpr std::size_t n = Rijndael256::block_size;
  std::uint8_t chain[n];
  std::uint8_t saved[n];
  std::uint8_t plain[n];
  std::memcpy(chain, iv, n);
  for (std::size_t off = 0; off + n <= size; off += n) {
    std::memcpy(saved, in + off, n);  // in and out may be the same buffer
    cipher.decrypt_block(saved, plain);
    for (std::size_t k = 0; k < n; ++k) out[off + k] = plain[k] ^ chain[k];
    // The next block needs this block's cipher text, which out may already have overwritten; hence
    // the saved copy.
    std::memcpy(chain, saved, n);
  }
}

CipherResult rijndael256_cbc_encrypt(std::string_view key, std::string_view iv,
                                     std::string_view plain) {
  constexpr std::size_t n = Rijndael256::block_size;
  // Both lengths are checked first because the cipher and the CBC loop read 32 bytes through bare
  // pointers.
  if (key.size() != Rijndael256::key_size) return CipherResult::failure("key must be 32 bytes");
  if (iv.size() != n) return CipherResult::failure("initialisation vector must be 32 bytes");
  // A text of 30 bytes gets two bytes of value 2. One of 32 bytes gets a whole extra block of
  // value 32, so the last byte is a pad length in every case.
  const std::size_t pad = n - plain.size() % n;  // PKCS#7 always adds 1..32 bytes
  std::string buffer(plain);
  buffer.append(pad, static_cast<char>(pad));
  const Rijndael256 cipher(as_bytes(key));
  auto* data = reinterpret_cast<std::uint8_t*>(buffer.data());
  rijndael256_cbc_encrypt_blocks(cipher, as_bytes(iv), data, data, buffer.size());
  return CipherResult::success(std::move(buffer));
}

CipherResult rijndael256_cbc_decrypt(std::string_view key, std::string_view iv,
                                     std::string_view cipher_text) {
  constexpr std::size_t n = Rijndael256::block_size;
  if (key.size() != Rijndael256::key_size) return CipherResult::failure("key must be 32 bytes");
  if (iv.size() != n) return CipherResult::failure("initialisation vector must be 32 bytes");
  // Zero passes the multiple-of-32 test below, yet there would be no last byte to read the padding
  // from.
  if (cipher_text.empty()) return CipherResult::failure("cipher text is empty");
  if (cipher_text.size() % n != 0) {
    return CipherResult::failure("cipher text is not a whole number of 32-byte blocks");
  }
  std::string buffer(cipher_text);
  const Rijndael256 cipher(as_bytes(key));
  auto* data = reinterpret_cast<std::uint8_t*>(buffer.data());
  rijndael256_cbc_decrypt_blocks(cipher, as_bytes(iv), data, data, buffer.size());
  const std::size_t pad = data[buffer.size() - 1];
  bool padding_ok = pad >= 1 && pad <= n;
  // All pad bytes must hold the pad length. The range test comes first and caps pad at 32, and the
  // buffer has at least one block, so the index stays inside it.
  for (std::size_t k = 1; padding_ok && k <= pad; ++k) padding_ok = data[buffer.size() - k] == pad;
  if (!padding_ok) {
    // The rejected bytes are wiped so that no decrypted data is left in freed memory.
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return CipherResult::failure("padding is invalid (wrong password or damaged data)");
  }
  buffer.resize(buffer.size() - pad);
  return CipherResult::success(std::move(buffer));
}

// ---------------------------------------------------------------------------------------------

bool is_valid_utf8(std::string_view text) {
  const auto* p = as_bytes(text);
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // extra is the number of continuation bytes, cp the code point so far, and min the smallest
    // code point that needs this length.
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      // A continuation byte in lead position, or a lead of 0xF8 and above, starts no valid
      // sequence.
      return false;
    }
    // The sequence ends at p[i + extra], so a character cut off by the end of the text is refused
    // before it is read.
    if (i + extra >= size) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9. C0 80 would give
      // 0, below its min of 0x80, and is refused as overlong.
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

CipherResult decrypt_envelope(std::string_view text, std::string_view password) {
  CipherResult decoded = base64_decode(text);
  if (!decoded) return decoded;
  // raw, and the views cut from it below, point into decoded, which must outlive them.
  const std::string& raw = decoded.text;
  const std::size_t header = envelope_salt_size + envelope_iv_size;
  // The least is 32 bytes of salt, 32 of IV and one 32-byte block, 96 in all, since even an empty
  // text is padded to a block.
  if (raw.size() < header + Rijndael256::block_size) {
    return CipherResult::failure("encrypted configuration is too short (" +
                                 std::to_string(raw.size()) + " bytes)");
  }
  const std::string_view all(raw);
  const std::string_view salt = all.substr(0, envelope_salt_size);
  const std::string_view iv = all.substr(envelope_salt_size, envelope_iv_size);
  // The salt comes from the envelope itself, so only the password and the fixed iteration count
  // must match those used to encrypt.
  WipedKey key{pbkdf2_hmac_sha1(password, salt, envelope_iterations, Rijndael256::key_size)};
  if (key.bytes.size() != Rijndael256::key_size)
    return CipherResult::failure("key derivation failed");
  CipherResult plain = rijndael256_cbc_decrypt(key.bytes, iv, all.substr(header));
  if (!plain) return plain;
  // A wrong key can by chance leave plausible padding, such as a last byte of 1, so the text is
  // tested as well.
  if (!is_valid_utf8(plain.text)) {
    return CipherResult::failure("decrypted text is not UTF-8 (wrong password or damaged data)");
  }
  return plain;
}

// Taking salt and IV from the caller makes the result repeatable: the same four inputs give the
// same envelope. encrypt_envelope() is the variant that draws new ones.
CipherResult encrypt_envelope_with(std::string_view plain, std::string_view password,
                                   std::string_view salt, std::string_view iv) {
  if (salt.size() != envelope_salt_size) return CipherResult::failure("salt must be 32 bytes");
  if (iv.size() != envelope_iv_size)
    return CipherResult::failure("initialisation vector must be 32 bytes");
  WipedKey key{pbkdf2_hmac_sha1(password, salt, envelope_iterations, Rijndael256::key_size)};
  if (key.bytes.size() != Rijndael256::key_size)
    return CipherResult::failure("key derivation failed");
  CipherResult body = rijndael256_cbc_encrypt(key.bytes, iv, plain);
  if (!body) return body;
  std::string raw;
  raw.reserve(salt.size() + iv.size() + body.text.size());
  // This order is what decrypt_envelope() cuts apart by fixed sizes. A 5-byte text makes 32 + 32 +
  // 32 = 96 bytes, or 128 Base64 characters.
  raw.append(salt).append(iv).append(body.text);
  return CipherResult::success(base64_encode(raw));
}

CipherResult encrypt_envelope(std::string_view plain, std::string_view password) {
  std::uint8_t fresh[envelope_salt_size + envelope_iv_size];
  // One call fills salt and IV together, and failure stops here, so no envelope is made from
  // unfilled bytes. Fresh values make two envelopes of the same text differ.
  if (RAND_bytes(fresh, sizeof(fresh)) != 1) {
    return CipherResult::failure("no random bytes available for salt and IV");
  }
  return encrypt_envelope_with(plain, password, bytes_of(fresh, envelope_salt_size),
                               bytes_of(fresh + envelope_salt_size, envelope_iv_size));
}

}  // namespace hs
