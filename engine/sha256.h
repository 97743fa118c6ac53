// SHA-256 (FIPS 180-4), the fingerprint's digest. On Linux it is OpenSSL's
// libcrypto, at the speed of the CPU's SHA instructions; on Windows it is
// written here, since Windows XP, which the 32-bit build runs on, has no
// system call for it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vornak {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(std::string_view bytes);
  // The digest in lower-case hex, or empty where the system could not take
  // it (out of memory); the object is spent after it.
  std::string HexDigest();

 private:
  struct State;  // the system's own
  std::unique_ptr<State> state_;
  // The 32 bytes of the digest; false when they could not be taken.
  bool Finish(unsigned char* digest);
};

}  // namespace vornak
