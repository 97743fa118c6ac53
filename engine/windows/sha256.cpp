/*
 * Computes a SHA-256 digest over bytes that arrive in pieces of any size. Sha256::Update passes
 * them to the state, which compresses full 64-byte blocks into eight running words and holds the
 * remainder for the next call. Finish sends the padding down that same path and writes the words
 * out. It does not reset the state, so one object serves one message.
 */
#include "engine/sha256.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace vornak {

namespace {

constexpr std::uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

// The hash in progress: its eight words, the bytes of a block not yet
// compressed, and how many bytes came in all.
struct Sha256::State {
  std::array<std::uint32_t, 8> words{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<unsigned char, 64> pending{};
  // Below 64 between calls, as a full block is compressed at once; Finish relies on this.
  std::size_t pending_size = 0;
  std::uint64_t total = 0;

  void Compress(const unsigned char* block);
  void Update(const unsigned char* data, std::size_t left);
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}

Sha256::~Sha256() = default;

void Sha256::State::Compress(const unsigned char* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Joined high byte first, whatever the machine's own order: 61 62 63 80 becomes 0x61626380.
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = words[0], b = words[1], c = words[2], d = words[3], e = words[4], f = words[5],
                g = words[6], h = words[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 = h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) +
                             ((e & f) ^ (~e & g)) + kRounds[i] + w[i];
    const std::uint32_t t2 =
        (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Added to the old words rather than stored over them, so that the result depends on the earlier
  // blocks too.
  words[0] += a;
  words[1] += b;
  words[2] += c;
  words[3] += d;
  words[4] += e;
  words[5] += f;
  words[6] += g;
  words[7] += h;
}

void Sha256::State::Update(const unsigned char* data, std::size_t left) {
  total += left;
  if (pending_size > 0) {
    const std::size_t take = std::min(left, pending.size() - pending_size);
    std::memcpy(pending.data() + pending_size, data, take);
    pending_size += take;
    data += take;
    left -= take;
    // Still short of a block: going on would set pending_size to 0 and lose the bytes held.
    if (pending_size < pending.size()) return;
    Compress(pending.data());
    pending_size = 0;
  }
  // With 6 bytes pending, 130 more give 58 to fill that block, 64 compressed straight from `data`,
  // and 8 to hold.
  for (; left >= 64; data += 64, left -= 64) Compress(data);
  std::memcpy(pending.data(), data, left);
  pending_size = left;
}

void Sha256::Update(std::string_view bytes) {
  state_->Update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool Sha256::Finish(unsigned char* digest) {
  // Taken before the padding goes through Update, which adds to `total`.
  const std::uint64_t bits = state_->total * 8;
  unsigned char tail[72] = {0x80};
  // The 8-byte length must end a block. With 3 bytes pending, pad is 53 (3 + 53 + 8 = 64); with 56
  // it is 64 and runs into a second block, the longest tail at 72 bytes. It is at least 1, so the
  // length never overwrites the 0x80.
  const std::size_t pad = (state_->pending_size < 56 ? 56 : 120) - state_->pending_size;
  for (int i = 0; i < 8; ++i) tail[pad + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  state_->Update(tail, pad + 8);
  for (int i = 0; i < 32; ++i) {
    digest[i] = static_cast<unsigned char>(state_->words[i / 4] >> (24 - 8 * (i % 4)));
  }
  return true;
}

}  // namespace vornak
