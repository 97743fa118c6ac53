/*
 * Parses the URI list of a drop into plain paths, which DragQueryFile then hands out by index
 * without changing them.
 */
#include "framework/qt/dropped_files.h"

#include <QList>
#include <algorithm>
#include <cstring>

#include "framework/win_defs.h"

namespace fw {

DroppedFiles DroppedFiles::FromUriList(const QByteArray& uri_list) {
  DroppedFiles dropped;
  for (QByteArray line : uri_list.split('\n')) {
    // Also takes off the carriage return left when lines end in CR LF.
    line = line.trimmed();
    if (!line.startsWith("file://")) continue;  // comments, other schemes
    // file:///path, or file://localhost/path.
    const qsizetype path_at = line.indexOf('/', 7);
    const QByteArray host = line.mid(7, path_at - 7);
    if (path_at < 0 || !(host.isEmpty() || host == "localhost")) continue;
    const QByteArray path = QByteArray::fromPercentEncoding(line.mid(path_at));
    dropped.paths_.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
  }
  return dropped;
}

}  // namespace fw

// Index 0xFFFFFFFF asks for the number of paths. Without a buffer the result is the path's full
// length, not counting the NUL, so a caller must allocate one byte more.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  if (drop == nullptr) return 0;
  const auto& paths = drop->paths();
  if (index == 0xFFFFFFFF) return static_cast<UINT>(paths.size());
  if (index >= paths.size()) return 0;
  const std::string& path = paths[index];
  if (buffer != nullptr && size > 0) {
    // Keeps one byte for the NUL: size 4 cuts "/a/bc" to "/a/" and returns 3.
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
  }
  return static_cast<UINT>(path.size());
}

// The paths belong to the drop being handled and go with it.
void DragFinish(HDROP) {}
