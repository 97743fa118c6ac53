// What the change log records to know a capture again by its content: the
// SHA-256 of its size and of three blocks of it (its first, middle and last
// 4 KiB), with every label of the record read as the repair leaves it. So
// the same capture gives the same fingerprint before, during and after its
// repair and its undo, on any disk and under any inode, while another
// capture of the same length differs in its pictures and sound. Three reads
// at most, whatever the size of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/label_file.h"

namespace vornak {

inline constexpr std::int64_t kFingerprintBlock = 4096;

// The blocks as read from the file, in the order of their offsets, none
// overlapping another.
struct ContentBlocks {
  std::vector<std::pair<std::int64_t, std::string>> blocks;  // offset, bytes
  int error = 0;                                             // errno of a failed read
  bool ends_short = false;                                   // the reads ended before the size
};

// The offsets and ends of the blocks a file of `size` bytes is known by.
std::vector<std::pair<std::int64_t, std::int64_t>> FingerprintRanges(std::int64_t size);

// Reads the blocks; `start` holds the file's first bytes where they are
// already in memory, and a block inside it is not read again.
ContentBlocks ReadContentBlocks(LabelFile& file, std::string_view start = {});

// Whether any four-byte label at `places` touches the `length` bytes at
// `begin`; and those bytes (`bytes`) with `label` written over each.
bool LabelsWithin(std::int64_t begin, std::size_t length, const std::vector<std::int64_t>& places);
void PutLabels(std::string& bytes, std::int64_t begin, const std::vector<std::int64_t>& places,
               const char* label);

// "sha256:" and the digest of the size in decimal, a newline, and the bytes
// of the blocks in order, with "dvsd" at each of `labels`. Empty when the
// digest could not be taken (the system ran out of memory).
std::string FingerprintOf(const ContentBlocks& content, std::int64_t size,
                          const std::vector<std::int64_t>& labels);

}  // namespace vornak
