// Preloaded into vornak-repair: libcrypto has no memory for a digest's
// context, as on a system out of memory.
#include <openssl/evp.h>

extern "C" EVP_MD_CTX* EVP_MD_CTX_new() { return nullptr; }
