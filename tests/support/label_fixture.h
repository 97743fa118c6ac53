// Builds small byte images with texts planted at chosen offsets, the way a
// capture's headers carry their labels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vornak::testing {

struct Planted {
  std::size_t offset;
  std::string_view text;
};

// `size` filler bytes that never match a label byte, with `plants` on top.
inline std::string LabelImage(std::size_t size, const std::vector<Planted>& plants) {
  std::string bytes(size, '\x20');
  for (const Planted& p : plants) bytes.replace(p.offset, p.text.size(), p.text);
  return bytes;
}

// The same image with the labels at `offsets` written in lower case.
inline std::string WithRepairedLabels(std::string bytes, const std::vector<std::size_t>& offsets) {
  for (std::size_t offset : offsets) bytes.replace(offset, 4, "dvsd");
  return bytes;
}

}  // namespace vornak::testing
