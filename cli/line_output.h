// Report lines on their way out: gathered, and handed on in writes that
// each hold whole lines only, so processes sharing one log or pipe
// (xargs -P) never cut one another's lines.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vornak::cli {

class LineOutput {
 public:
  // `stream` should be unbuffered: each Flush is then one write. With
  // `each_line`, every line leaves at once (a person is watching).
  LineOutput(std::FILE* stream, bool each_line);

  // `line` without its newline.
  void Write(std::string_view line);
  // Hands on every line gathered; false once anything failed.
  bool Flush();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  std::FILE* stream_;
  bool each_line_;
  std::string pending_;
  int error_ = 0;
};

}  // namespace vornak::cli
