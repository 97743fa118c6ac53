// Little-endian reads over compiled resource data, bounds-checked: a
// damaged resource reads as zeros and sets failed(), it never overruns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fw {

class ByteReader {
 public:
  explicit ByteReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::uint16_t U16() {
    if (!Has(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  std::uint32_t U32() {
    const std::uint32_t low = U16();
    return low | static_cast<std::uint32_t>(U16()) << 16;
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }

  // A NUL-terminated UTF-16 string, returned as UTF-8.
  std::string Utf16String();
  // A name or an ordinal: 0xFFFF then a number, or a string.
  struct NameOrOrdinal {
    std::uint16_t ordinal = 0;  // 0 when `name` is used
    std::string name;
  };
  NameOrOrdinal NameOrOrdinalField();

  void AlignTo(std::size_t boundary) {
    at_ = (at_ + boundary - 1) / boundary * boundary;
    if (at_ > bytes_.size()) Fail();
  }
  void Skip(std::size_t n) {
    if (Has(n)) at_ += n;
  }
  std::span<const unsigned char> Take(std::size_t n) {
    if (!Has(n)) return {};
    const auto part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }

  std::size_t offset() const { return at_; }
  bool AtEnd() const { return at_ >= bytes_.size(); }
  bool failed() const { return failed_; }

 private:
  bool Has(std::size_t n) {
    if (at_ + n <= bytes_.size()) return true;
    Fail();
    return false;
  }
  void Fail() {
    failed_ = true;
    at_ = bytes_.size();
  }

  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace fw
