// Inside the framework: what an HDROP stands for here, the paths of files
// dropped on a window, byte for byte as the file manager named them.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

namespace fw {

class DroppedFiles {
 public:
  // The local files of a "text/uri-list" drop. Its URLs carry each path's
  // bytes percent-encoded, so a name that is not UTF-8 arrives exactly.
  static DroppedFiles FromUriList(const QByteArray& uri_list);

  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

}  // namespace fw
