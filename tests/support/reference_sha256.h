// A file's SHA-256 as a program apart from ours computes it: sha256sum on
// Linux, the system's CryptoAPI on Windows. What --digest prints and logs
// is held to it.
#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>
#endif

#include "support/run_program.h"
#include "support/setup_failure.h"
#include "support/temp_dir.h"

namespace vornak::testing {

#ifdef _WIN32

inline std::string ReferenceSha256(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  BYTE digest[32];
  DWORD length = sizeof digest;
  const bool done =
      CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
      CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) &&
      CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()),
                    static_cast<DWORD>(bytes.size()), 0) &&
      CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0);
  const DWORD error = GetLastError();
  if (hash != 0) CryptDestroyHash(hash);
  if (provider != 0) CryptReleaseContext(provider, 0);
  if (!done)
    SetupFailed("CryptoAPI took no SHA-256 of " + path + " (error " + std::to_string(error) + ")");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const BYTE byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

#else

// sha256sum's whole line for `path`, without its newline.
inline std::string Sha256sumLine(const std::string& path) {
  const ProgramResult run = RunProgram({"/usr/bin/sha256sum", "--", path});
  if (run.exit_status != 0 || run.out.empty() || run.out.back() != '\n')
    SetupFailed("sha256sum " + path + " failed: " + run.err);
  return run.out.substr(0, run.out.size() - 1);
}

inline std::string ReferenceSha256(const std::string& path) {
  const std::string line = Sha256sumLine(path);
  return line.substr(line.starts_with('\\') ? 1 : 0, 64);
}

#endif

}  // namespace vornak::testing
