// Inside the framework: texts cross into Qt here. CString holds the bytes
// the system gives; on Linux those are UTF-8 by convention, and a name that
// is not valid UTF-8 keeps its exact bytes beside its displayed form.
#pragma once

#include <QString>
#include <string>

namespace fw {

inline QString ToQString(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string FromQString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace fw
