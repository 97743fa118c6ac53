#include "engine/avi_folder.h"

#include <algorithm>
#include <filesystem>

namespace vornak {

namespace {

namespace fs = std::filesystem;

void Walk(const fs::path& folder, AviFolder& listing) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
    std::error_code type_error;
    const fs::file_status status = entries->symlink_status(type_error);
    if (type_error) continue;  // gone since the listing: nothing to repair
    if (fs::is_directory(status)) {
      Walk(entries->path(), listing);
    } else if (fs::is_regular_file(status) &&
               HasAviExtension(entries->path().filename().string())) {
      listing.files.push_back(entries->path().string());
    }
  }
  if (error) listing.unreadable.emplace_back(folder.string(), error);
}

}  // namespace

bool HasAviExtension(const std::string& name) {
  constexpr char kExtension[] = ".avi";
  constexpr std::size_t kLength = sizeof kExtension - 1;
  if (name.size() < kLength) return false;
  return std::equal(name.end() - kLength, name.end(), kExtension, [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

AviFolder ListAviFiles(const std::string& folder) {
  AviFolder listing;
  Walk(fs::path(folder), listing);
  std::sort(listing.files.begin(), listing.files.end());
  return listing;
}

}  // namespace vornak
