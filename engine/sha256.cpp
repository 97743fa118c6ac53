/*
 * Spells the 32 bytes from Finish as 64 hex digits, high half first, so byte 0xA5 becomes "a5".
 */
#include "engine/sha256.h"

namespace vornak {

std::string Sha256::HexDigest() {
  unsigned char digest[32];
  if (!Finish(digest)) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * sizeof digest);
  for (const unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace vornak
