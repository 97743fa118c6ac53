#include "framework/qt/icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "framework/qt/byte_reader.h"
#include "framework/qt/resources.h"

namespace fw {

namespace {

void PutU16(QByteArray& out, unsigned v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>(v >> 8 & 0xFF));
}

void PutU32(QByteArray& out, unsigned v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

// A compiled icon group is an icon file's directory whose entries name
// separate icon resources instead of file offsets; put the file back
// together and let the image reader decode each image of it.
QIcon LoadIcon(unsigned id) {
  ByteReader group(FindResourceData(kResourceGroupIcon, static_cast<WORD>(id)));
  group.Skip(4);
  const unsigned count = group.U16();
  struct Entry {
    std::span<const unsigned char> head;
    std::span<const unsigned char> image;
  };
  std::vector<Entry> entries;
  for (unsigned i = 0; i < count && !group.failed(); ++i) {
    const auto head = group.Take(12);
    const auto image = FindResourceData(kResourceIcon, group.U16());
    if (!head.empty() && !image.empty()) entries.push_back({head, image});
  }
  if (entries.empty()) return {};

  QByteArray file;
  PutU16(file, 0);
  PutU16(file, 1);
  PutU16(file, static_cast<unsigned>(entries.size()));
  unsigned offset = 6 + 16 * static_cast<unsigned>(entries.size());
  for (const Entry& e : entries) {
    file.append(reinterpret_cast<const char*>(e.head.data()), 8);  // size, colours, planes, bits
    PutU32(file, static_cast<unsigned>(e.image.size()));
    PutU32(file, offset);
    offset += static_cast<unsigned>(e.image.size());
  }
  for (const Entry& e : entries) {
    file.append(reinterpret_cast<const char*>(e.image.data()),
                static_cast<qsizetype>(e.image.size()));
  }
  QBuffer buffer(&file);
  QImageReader reader(&buffer, "ICO");
  QIcon icon;
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace fw
