#include "engine/sha256.h"

#include <openssl/evp.h>

namespace vornak {

// libcrypto fails these calls only when it runs out of memory: the digest
// is then none, and no fingerprint is made of it.
struct Sha256::State {
  struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> context{EVP_MD_CTX_new()};
  bool failed = context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
  state_->failed =
      state_->failed || EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) != 1;
}

bool Sha256::Finish(unsigned char* digest) {
  unsigned int length = 0;
  return !state_->failed && EVP_DigestFinal_ex(state_->context.get(), digest, &length) == 1 &&
         length == 32;
}

}  // namespace vornak
