// SHA-256 (FIPS 180-4), the digest of the fingerprint and of --digest,
// behind one call. On Linux it is OpenSSL's libcrypto, at the speed of the
// CPU's SHA instructions. On Windows it is written here: CryptoAPI's
// CALG_SHA_256 (from XP SP3) wants a provider context, and one taken for
// each digest reads the registry every time (under Wine about 65 server
// requests a changed file, beside the file's own few); a context held for
// the whole run is state this engine does not keep.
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
